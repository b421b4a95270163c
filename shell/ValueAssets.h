// Small shared values stored as assets outside any scene, so they live for the whole run and
// every scene that refers to one sees the same value.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace engine {
struct AnimationClip;
}

struct FloatVariable {
    float Value = 0.0f;
};

// A float that is either a constant of its own or the value of a shared FloatVariable.
struct FloatReference {
    bool useConstant = true;
    float ConstantValue = 0.0f;
    std::shared_ptr<FloatVariable> Variable;

    float Value() const { return useConstant || !Variable ? ConstantValue : Variable->Value; }
    void SetValue(float v) {
        if (useConstant || !Variable)
            ConstantValue = v;
        else
            Variable->Value = v;
    }
};

struct IntVariable {
    int32_t Value = 0;
};

// A flag that starts false every time the asset is loaded.
struct BoolVariable {
    bool Value = false;
    void OnEnable() { Value = false; }
};

struct ListVariable {
    std::vector<engine::Handle<engine::SceneObject>> Notes;
};

struct AnimationArray {
    std::vector<std::shared_ptr<const engine::AnimationClip>> Clips;
};
