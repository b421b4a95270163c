// Colliders: the shapes an object has in the 3D physics world.
//
// A collider is a behaviour: it is in the world while it is enabled and its object is active in
// the hierarchy, and it leaves (ending its contacts, with exit callbacks) when either stops. Its
// shape is given in its object's own space and follows the object's world placement and world
// scale. A collider belongs to the body of the nearest Rigidbody on its object or an ancestor
// (its attachedRigidbody); without one it is static. A trigger collider does not collide: it
// reports overlaps (OnTriggerEnter/Stay/Exit) to the behaviours of both objects.
//
// Setters take effect in the world at once (before the next step or query). Bad values (negative
// sizes, a missing mesh) are logged and replaced by safe ones.
#pragma once

#include <memory>

#include "platform/physics/PhysicsTypes.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace engine {

namespace detail {
// A collider's shape, in its object's own space (before the object's scale), as the world
// builds it.
struct ShapeDesc {
    enum class Kind : uint8_t { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 center{0.0f};
    Vec3 size{1.0f};       // box
    float radius = 0.5f;   // sphere, capsule
    float height = 2.0f;   // capsule, end to end
    int direction = 1;     // capsule axis: 0 x, 1 y, 2 z
    std::shared_ptr<Mesh> mesh;
    bool convex = false;
};
}  // namespace detail

class Collider : public Behaviour {
public:
    Collider() = default;
    Collider(const Collider&) = default;
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool value);

    // The body this collider moves with: the nearest active Rigidbody on its object or an
    // ancestor, or null for a static collider.
    Rigidbody* attachedRigidbody() const;

    // The world-space box around the shape, with the object's current placement and scale.
    Bounds bounds() const;

    // The shape, for the world that builds it.
    virtual detail::ShapeDesc Describe() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Tells the world the shape changed.
    void ShapeChanged();

private:
    friend class detail::BulletWorld;
    bool isTrigger_ = false;
    detail::WorldTie<detail::ColliderRecord> tie_;
};

class BoxCollider final : public Collider {
    ENGINE_COMPONENT(BoxCollider)
public:
    Vec3 center() const { return center_; }
    void set_center(const Vec3& c);
    Vec3 size() const { return size_; }
    void set_size(const Vec3& s);
    detail::ShapeDesc Describe() const override;

private:
    Vec3 center_{0.0f};
    Vec3 size_{1.0f};
};

class SphereCollider final : public Collider {
    ENGINE_COMPONENT(SphereCollider)
public:
    Vec3 center() const { return center_; }
    void set_center(const Vec3& c);
    float radius() const { return radius_; }
    void set_radius(float r);
    detail::ShapeDesc Describe() const override;

private:
    Vec3 center_{0.0f};
    float radius_ = 0.5f;
};

// A capsule along one of its object's axes: `height` is the full length, caps included (a
// height below twice the radius gives a sphere).
class CapsuleCollider final : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)
public:
    Vec3 center() const { return center_; }
    void set_center(const Vec3& c);
    float radius() const { return radius_; }
    void set_radius(float r);
    float height() const { return height_; }
    void set_height(float h);
    // 0: x, 1: y, 2: z.
    int direction() const { return direction_; }
    void set_direction(int axis);
    detail::ShapeDesc Describe() const override;

private:
    Vec3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// A shape from a mesh (by default its object's MeshFilter mesh, when it has one as the collider
// is added). A convex collider is the mesh's convex hull; otherwise the triangles
// themselves (static or kinematic only: a dynamic body or a trigger uses the hull and says so
// once in the log). The shape is baked from the mesh as it is given: the world takes the mesh's
// vertices and triangles at its next step after set_sharedMesh (or after the collider is added,
// or one of its settings such as convex or isTrigger changes) and keeps them, so a cloth or a behaviour moving the mesh's vertices afterwards does not move
// the collider (nor cost a rebuild each step). Rebake() takes the shape again from the mesh as it
// is then, for a collider meant to follow a mesh that changed. A change of the object's scale
// rebuilds from the baked geometry. Rays report the baked triangle and its UV.
class MeshCollider final : public Collider {
    ENGINE_COMPONENT(MeshCollider)
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
    void set_sharedMesh(std::shared_ptr<Mesh> mesh);
    // Bake the shape again from the mesh's present vertices and triangles (at the world's next step).
    void Rebake() { ShapeChanged(); }
    bool convex() const { return convex_; }
    void set_convex(bool value);
    detail::ShapeDesc Describe() const override;

protected:
    // A new collider without a mesh takes its object's MeshFilter mesh.
    void OnAttached() override;

private:
    std::shared_ptr<Mesh> sharedMesh_;
    bool convex_ = false;
};

}  // namespace engine
