/*
 * Looks animator controllers up by name and attaches animators to objects, remembering the missing
 * names so that one Animations object warns once for each.
 */
#include "scenes/kit/Animation.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace kit {

std::shared_ptr<const engine::AnimatorController> Animations::Find(const std::string& name) {
    auto found = assets_.animations.FindController(name);
    if (!found && std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
        reported_.push_back(name);
        engine::LogWarning("scenes", "no animator controller named \"" + name + "\" under " +
                                         (assets_.folder / "animations").string() + "; what it moves stays still");
    }
    return found;
}

// The animator is added before the lookup, so the caller gets a valid reference even when the
// controller is missing; it then simply has none set.
engine::Animator& Animate(engine::SceneObject& object, Animations& animations, const char* controller) {
    auto& animator = object.AddComponent<engine::Animator>();
    if (auto found = animations.Find(controller)) animator.SetController(found);
    return animator;
}

}  // namespace kit
