// 2D colliders: shapes in the x-y plane of their object, simulated by the scene's 2D physics world.
//
// A collider's outline is given in its object's local space (before the object's scale; `offset`
// shifts it) and goes through the object's world placement: x, y, the z angle and the world scale,
// uneven and mirrored scales included. It joins the nearest Rigidbody2D on its object or an
// ancestor; without one it is static and follows its object when code moves it (and when its
// scale changes).
//
// Contacts, reported after each physics step to the behaviours of both objects (the collider's
// object and, when it differs, the object of its rigid body):
//   isTrigger on either side   OnTriggerEnter2D(other) / OnTriggerStay2D / OnTriggerExit2D(other)
//   otherwise                  OnCollisionEnter2D(collision) / OnCollisionStay2D / OnCollisionExit2D
// A stay comes every step after the one that began the contact, while it lasts; a solid stay
// carries the contact points of that step.
// A contact needs a Rigidbody2D on at least one side; two colliders without one never meet. Solid
// contacts need a dynamic body on one side; triggers also fire between kinematic and static ones.
// Disabling, hiding or removing a collider ends its contacts at once (the exits are sent then, to
// whichever side is still active); changing its shape, trigger flag or body keeps contacts that
// still touch after the next step and ends the others.
//
// A collider is in the simulation while it is active and enabled. Copies (template spawns) copy
// the settings, never the simulation shapes.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace engine {

class SceneObject;

struct ContactPoint2D {
    Vec2 point{0.0f};   // world position, midway between the two surfaces
    Vec2 normal{0.0f};  // unit; points from the other collider toward the receiver's
};

// What a behaviour hears of a solid contact, seen from its own side.
struct Collision2D {
    Collider2D* collider = nullptr;        // the other object's collider
    Collider2D* otherCollider = nullptr;   // the receiver's own collider
    Rigidbody2D* rigidbody = nullptr;      // the other collider's rigid body, if any
    SceneObject* gameObject = nullptr;     // the other collider's object
    std::vector<ContactPoint2D> contacts;  // where they touched when the contact began; empty on exit
    Vec2 relativeVelocity{0.0f};           // the other body's velocity minus the receiver's
};

class Collider2D : public Behaviour {
public:
    Collider2D() = default;
    Collider2D(const Collider2D& other) = default;

    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool trigger);
    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 offset);

    // The outline in the object's local space, offset applied, scale not: one closed loop.
    virtual std::vector<Vec2> LocalOutline() const = 0;
    // The outline placed in the world (x and y).
    std::vector<Vec2> WorldOutline() const;
    // The world box around the outline: z is the object's world z, with no depth.
    Bounds bounds() const;
    // Whether a world point lies inside the outline.
    bool OverlapPoint(Vec2 worldPoint) const;

    // The rigid body it moves with: the nearest active one on its object or an ancestor.
    Rigidbody2D* attachedRigidbody() const;
    // How many convex pieces it has in the simulation now (0 while it is out of it or has no area).
    int shapeCount() const;

    void OnEnable() final;
    void OnDisable() final;

protected:
    // Subclasses call this whenever their outline changes.
    void OutlineChanged();

private:
    friend class PhysicsWorld2D;
    bool isTrigger_ = false;
    Vec2 offset_{0.0f};
    detail::PhysicsTie2D<detail::ColliderRecord2D> tie_;
};

// A rectangle of `size` centred on `offset`.
class BoxCollider2D final : public Collider2D {
    ENGINE_COMPONENT(BoxCollider2D)
public:
    BoxCollider2D() = default;
    BoxCollider2D(const BoxCollider2D& other) = default;

    Vec2 size() const { return size_; }
    // Both sides must be above 0 to make a shape (otherwise it logs one line and makes none).
    void set_size(Vec2 size);

    std::vector<Vec2> LocalOutline() const override;

private:
    Vec2 size_{1.0f, 1.0f};
};

// Any simple polygon, concave included, split into convex pieces for the simulation. No points
// (the start, before the outline is set) makes no shape quietly; an outline with no area logs one
// line and makes none, and one that crosses itself logs one line and is simulated as far as it can
// be split. The line comes when the outline goes into the simulation (when set, or on waking).
class PolygonCollider2D final : public Collider2D {
    ENGINE_COMPONENT(PolygonCollider2D)
public:
    PolygonCollider2D() = default;
    PolygonCollider2D(const PolygonCollider2D& other) = default;

    // Local space, before `offset`; one closed loop in either winding.
    const std::vector<Vec2>& points() const { return points_; }
    void set_points(std::vector<Vec2> points);

    std::vector<Vec2> LocalOutline() const override;

private:
    std::vector<Vec2> points_;
};

}  // namespace engine
