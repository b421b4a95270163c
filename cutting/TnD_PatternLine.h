// A crease stop on a dragged object: on a child collider of the object, it holds the object down
// at a crease line (an object tagged "Line") while they touch, so the drag cannot pull it above
// the crease; once they part, the drag's upper limit goes back to 8.
#pragma once

#include "platform/Engine.h"
#include "platform/physics2d/Collider2D.h"

class TnD_PatternLine final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_PatternLine)
public:
    static constexpr float kFreeClampMax = 8.0f;  // the drag's upper y limit away from a crease

    void OnCollisionStay2D(const engine::Collision2D& collision) override;
    void OnCollisionExit2D(const engine::Collision2D& collision) override;
};
