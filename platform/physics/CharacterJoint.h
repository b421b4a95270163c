// CharacterJoint: a ball joint with twist and swing limits, holding its object's body to another
// body (or to its place in the world when `connectedBody` is null), as ragdoll limbs and rope
// parts are held.
//
// It needs a Rigidbody on its own object. `anchor` is the joint's point in the object's own
// space (scaled with it); `axis` is the twist axis and `swingAxis` the first swing axis, both in
// the object's own space. Limits are in degrees: twist between lowTwistLimit and highTwistLimit
// about `axis`; swing1Limit about `swingAxis`; swing2Limit about the third axis (0 locks it).
// The point on the connected body that the anchor is held to is taken where the two bodies are
// when the joint is first made, or when connectedBody changes.
#pragma once

#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"

namespace engine {

class CharacterJoint final : public Behaviour {
    ENGINE_COMPONENT(CharacterJoint)
public:
    CharacterJoint() = default;
    CharacterJoint(const CharacterJoint&) = default;
    ~CharacterJoint() override;

    Rigidbody* connectedBody() const { return connectedBody_.Get(); }
    void set_connectedBody(Rigidbody* body);
    Vec3 anchor() const { return anchor_; }
    void set_anchor(const Vec3& a);
    Vec3 axis() const { return axis_; }
    void set_axis(const Vec3& a);
    Vec3 swingAxis() const { return swingAxis_; }
    void set_swingAxis(const Vec3& a);
    float lowTwistLimit() const { return lowTwist_; }
    float highTwistLimit() const { return highTwist_; }
    void set_twistLimits(float lowDegrees, float highDegrees);
    float swing1Limit() const { return swing1_; }
    float swing2Limit() const { return swing2_; }
    void set_swingLimits(float swing1Degrees, float swing2Degrees);
    // Whether the two joined bodies still collide with each other (by default they do not).
    bool enableCollision() const { return enableCollision_; }
    void set_enableCollision(bool value);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::BulletWorld;
    void Changed(bool reframe);

    Handle<Rigidbody> connectedBody_;
    Vec3 anchor_{0.0f};
    Vec3 axis_{1.0f, 0.0f, 0.0f};
    Vec3 swingAxis_{0.0f, 1.0f, 0.0f};
    float lowTwist_ = -20.0f;
    float highTwist_ = 70.0f;
    float swing1_ = 40.0f;
    float swing2_ = 40.0f;
    bool enableCollision_ = false;
    detail::WorldTie<detail::JointRecord> tie_;
};

}  // namespace engine
