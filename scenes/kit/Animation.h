// Animators by state-machine name. A scene build looks its controllers up through one
// `Animations`, which reports a missing controller once (naming the folder it looked in) and
// leaves what it would have moved standing still.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/animation/Animator.h"
#include "scenes/GameAssets.h"

namespace kit {

class Animations {
public:
    explicit Animations(const GameAssets& assets) : assets_(assets) {}
    // The controller named `name`, or null (reported the first time it is asked for).
    std::shared_ptr<const engine::AnimatorController> Find(const std::string& name);

private:
    const GameAssets& assets_;
    std::vector<std::string> reported_;
};

// Gives `object` an animator playing `controller` (none when it is missing).
engine::Animator& Animate(engine::SceneObject& object, Animations& animations, const char* controller);

}  // namespace kit
