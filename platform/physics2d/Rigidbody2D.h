// A 2D rigid body: puts its object into the scene's 2D physics world (PhysicsWorld2D).
//
// The body lives in the world's x-y plane: the object's world x and y are its position and the
// object's z angle (degrees) its rotation; z never changes. Colliders on the object and on its
// descendants (up to the next Rigidbody2D) move with it.
//   Dynamic    gravity and contacts move it; each step writes x, y and the z angle back to the
//              object. Moving the object from code teleports the body (velocity kept).
//   Kinematic  moves only by its velocity, or follows its object when code moves the object (the
//              body is given the velocity that reaches the new placement within the step, so it
//              pushes dynamic bodies instead of jumping through them). Not moved by contacts.
//   Static     never moves by itself; follows its object when code moves it.
// Units: world units, seconds, mass units; angles in degrees, angular velocity in degrees/second.
//
// The body exists while the component is active and enabled (disabling it takes the object out of
// the simulation; its colliders fall back to static ones). Settings made before it exists are kept
// and applied when it wakes; forces added before then act on its first step. A copy (a template
// spawn) copies the settings and velocity, never the simulation body.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {

namespace detail {
struct BodyRecord2D;
struct ColliderRecord2D;

// A component's tie to its world's record. Copies start untied: a spawned copy must never share
// the original's simulation objects.
template <class Record>
struct PhysicsTie2D {
    Record* record = nullptr;
    PhysicsTie2D() = default;
    PhysicsTie2D(const PhysicsTie2D&) {}
    PhysicsTie2D& operator=(const PhysicsTie2D&) { return *this; }
};
}  // namespace detail

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// Force: a push in mass x units/second^2 for one physics step. Impulse: an instant change of
// momentum, mass x units/second.
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D final : public Behaviour {
    ENGINE_COMPONENT(Rigidbody2D)
public:
    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& other) = default;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void set_bodyType(RigidbodyType2D type);
    // The total mass, spread evenly over the colliders' area; must be above 0 (else kept, logged).
    float mass() const { return mass_; }
    void set_mass(float mass);
    float gravityScale() const { return gravityScale_; }
    void set_gravityScale(float scale);
    // Linear and angular damping, per second; negative values are taken as 0.
    float drag() const { return drag_; }
    void set_drag(float drag);
    float angularDrag() const { return angularDrag_; }
    void set_angularDrag(float drag);
    bool freezeRotation() const { return freezeRotation_; }
    void set_freezeRotation(bool freeze);

    Vec2 velocity() const;
    void set_velocity(Vec2 velocity);
    float angularVelocity() const;
    void set_angularVelocity(float degreesPerSecond);
    // Ignored by static bodies (and by kinematic ones, which only move by their velocity).
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);

    // Where the simulation has the body: its position and z angle (degrees). Before the body
    // exists, the object's.
    Vec2 position() const;
    float rotation() const;
    // Whether the body is in a physics world now.
    bool IsSimulated() const { return tie_.record != nullptr; }

    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld2D;
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float mass_ = 1.0f;
    float gravityScale_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    Vec2 velocity_{0.0f};           // kept while there is no body
    float angularVelocity_ = 0.0f;  // degrees per second, likewise
    Vec2 pendingForce_{0.0f};
    Vec2 pendingImpulse_{0.0f};
    detail::PhysicsTie2D<detail::BodyRecord2D> tie_;
};

}  // namespace engine
