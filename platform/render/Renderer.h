// What every renderer has: an enabled flag and its materials.
//
// `sharedMaterials` are the materials as the scene set them, possibly shared with other
// renderers. `material(i)` gives this renderer's own instance of material i, made on first use,
// so a write never reaches another renderer; it is what game code changes ("the garment's
// material"). A copy of a renderer (template spawn) starts with the shared materials again, so
// copies never share an instance. (The rules live in MaterialSlots, which drawing behaviours such
// as trails and particle systems share.)
#pragma once

#include "platform/render/MaterialSlots.h"
#include "platform/scene/Component.h"

namespace engine {

class Renderer : public Component, public MaterialSlots {
public:
    Renderer() = default;
    Renderer(const Renderer& other) : Component(other), MaterialSlots(other), enabled(other.enabled) {}

    bool enabled = true;
};

}  // namespace engine
