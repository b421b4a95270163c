#include "app/validator/WatchedDrag.h"

#include <algorithm>
#include <cmath>

namespace validator {

bool DragWatching(const engine::Transform& object, const WatchedDrag& drag, engine::Vec2 from,
                  const std::function<engine::Vec2(const engine::Vec3&)>& screenOf,
                  const std::function<void(engine::Vec2)>& moveTo) {
    engine::Vec2 at = from;
    int settled = 0;
    for (int frame = 0; frame < drag.maxFrames; ++frame) {
        const engine::Vec3 now = object.position();
        const engine::Vec3 goal{drag.target.x, drag.target.y, now.z};
        const engine::Vec2 error = screenOf(goal) - screenOf(now);
        const bool near = std::abs(now.x - goal.x) < drag.tolerance && std::abs(now.y - goal.y) < drag.tolerance;
        settled = near ? settled + 1 : 0;
        if (settled >= 6) return true;
        // A fifth of the remaining way each frame, so the drag's smoothing keeps up and the object
        // does not overshoot (a dip would record the overshoot's depth); in whole pixels, as a
        // screen reports them, and at least one while the object is a pixel away.
        auto step = [&](float e) {
            const float part = std::clamp(std::round(e * 0.2f), -drag.maxStep, drag.maxStep);
            return part != 0.0f ? part : (std::abs(e) >= 1.0f ? std::copysign(1.0f, e) : 0.0f);
        };
        at += engine::Vec2{step(error.x), step(error.y)};
        moveTo(at);
    }
    return false;
}

}  // namespace validator
