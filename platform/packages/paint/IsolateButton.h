// The isolate button: selects one object among its siblings (a palette slot selecting its tool).
//
// Contract
// - Isolate() shows `target` and hides every other child of the target's parent (every other
//   root of its scene when it has none), so exactly one tool of the group is active. It does
//   nothing while the button is disabled (a locked slot) or when the target is gone.
// - On Awake it listens to the Button on its own object, if there is one, so a press of that
//   button isolates; a copy of a wired button keeps the wiring of its copied Button.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace engine {

class SceneObject;

class IsolateButton final : public Behaviour {
    ENGINE_COMPONENT(IsolateButton)
public:
    Handle<SceneObject> target;

    // Returns whether it isolated.
    bool Isolate();

    void Awake() override;

private:
    bool wired_ = false;
};

}  // namespace engine
