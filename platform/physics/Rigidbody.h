// Rigidbody: puts its object under the 3D physics simulation.
//
// A body is in the world while it is enabled and its object is active in the hierarchy. Its
// shape is every collider on its object and on descendants that have no nearer Rigidbody (none:
// it falls but touches nothing). A dynamic body moves by gravity, forces and contacts, and its
// object's world placement is written back after every physics step; moving the object from game
// code moves the body there (a teleport). A kinematic body follows its object's placement (or
// MovePosition) and pushes dynamic bodies without being pushed. isKinematic may be switched at
// any time; a body made dynamic starts at rest.
//
// Units: mass in kilograms, velocities in m/s, angular velocities in radians per second (world
// axes), drag and angularDrag as a fraction of speed lost per second (0: none). Settings made
// while the body is out of the world are kept and used when it enters.
#pragma once

#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

namespace engine {

class Rigidbody final : public Behaviour {
    ENGINE_COMPONENT(Rigidbody)
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void set_mass(float kilograms);
    float drag() const { return drag_; }
    void set_drag(float value);
    float angularDrag() const { return angularDrag_; }
    void set_angularDrag(float value);
    bool useGravity() const { return useGravity_; }
    void set_useGravity(bool value);
    bool isKinematic() const { return isKinematic_; }
    void set_isKinematic(bool value);
    RigidbodyConstraints constraints() const { return constraints_; }
    void set_constraints(RigidbodyConstraints value);
    bool freezeRotation() const { return HasAny(constraints_, RigidbodyConstraints::FreezeRotation); }
    void set_freezeRotation(bool value);
    CollisionDetectionMode collisionDetectionMode() const { return detection_; }
    void set_collisionDetectionMode(CollisionDetectionMode mode);

    Vec3 velocity() const;
    void set_velocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void set_angularVelocity(const Vec3& w);

    // Ignored by kinematic bodies and bodies out of the world.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // A force at a world point: it also turns the body about its centre of mass.
    void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // The body's placement as the simulation has it (its object's world placement).
    Vec3 position() const;
    Quat rotation() const;
    Vec3 worldCenterOfMass() const;
    // Moves the body to `p` (and turns it to `q`) at the next physics step: the way to drive a
    // kinematic body, which then pushes what it meets. A dynamic body is placed there.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::BulletWorld;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
    // Kept while out of the world, handed to the body when it enters.
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
    detail::WorldTie<detail::BodyRecord> tie_;
};

}  // namespace engine
