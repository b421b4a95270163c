/*
 * Turns collider settings into outlines and tells the 2D physics world when they change. Setters
 * store the new value first and notify only while the tie holds a record; otherwise the value just
 * stays in its field. Each shape supplies LocalOutline, WorldOutline carries it through the
 * transform, and bounds and OverlapPoint recompute from that on every call, so they also work
 * without a record.
 */
#include "platform/physics2d/Collider2D.h"

#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/render/Polygon.h"
#include "platform/scene/SceneObject.h"

namespace engine {

void Collider2D::set_isTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    // False because the outline is unchanged; OutlineChanged passes true.
    if (tie_.record) PhysicsWorld2D::ColliderChanged(*this, false);
}

void Collider2D::set_offset(Vec2 offset) {
    if (offset_ == offset) return;
    offset_ = offset;
    OutlineChanged();
}

void Collider2D::OutlineChanged() {
    if (tie_.record) PhysicsWorld2D::ColliderChanged(*this, true);
}

std::vector<Vec2> Collider2D::WorldOutline() const {
    std::vector<Vec2> world = LocalOutline();
    const Transform& t = transform();
    for (Vec2& p : world) p = Vec2(t.TransformPoint(Vec3(p, 0.0f)));
    return world;
}

Bounds Collider2D::bounds() const {
    const float z = transform().position().z;
    std::vector<Vec2> world = WorldOutline();
    // With no points, front() below would be undefined, so the box shrinks to the object's
    // position.
    if (world.empty()) return {transform().position(), Vec3(0.0f)};
    Vec2 lo = world.front(), hi = world.front();
    for (Vec2 p : world) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Bounds::FromMinMax(Vec3(lo, z), Vec3(hi, z));
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    std::vector<Vec2> world = WorldOutline();
    return world.size() >= 3 && ContainsPoint(world, worldPoint);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // While there is a record, the world's answer wins over the walk below.
    if (tie_.record) return PhysicsWorld2D::AttachedBody(*this);
    // Out of the simulation: the body it would join.
    for (const SceneObject* o = &gameObject(); o != nullptr; o = o->parent())
        for (Rigidbody2D* body : o->GetComponents<Rigidbody2D>())
            if (body->isActiveAndEnabled()) return body;
    return nullptr;
}

int Collider2D::shapeCount() const { return tie_.record ? PhysicsWorld2D::ShapeCount(*this) : 0; }

void Collider2D::OnEnable() {
    if (scene() != nullptr) PhysicsWorld2D::Join(*this);
}

void Collider2D::OnDisable() {
    if (tie_.record) PhysicsWorld2D::Leave(*this);
}

void BoxCollider2D::set_size(Vec2 size) {
    if (size_ == size) return;
    size_ = size;
    OutlineChanged();
}

std::vector<Vec2> BoxCollider2D::LocalOutline() const {
    // A box with a side of 0 or below has no area: it collapses onto its centre.
    Vec2 h = (size_.x > 0.0f && size_.y > 0.0f) ? size_ * 0.5f : Vec2(0.0f);
    Vec2 c = offset();
    // Counter-clockwise from the lower left: size (2, 4) with offset (1, 0) gives (0,-2), (2,-2),
    // (2,2), (0,2).
    return {c + Vec2(-h.x, -h.y), c + Vec2(h.x, -h.y), c + Vec2(h.x, h.y), c + Vec2(-h.x, h.y)};
}

void PolygonCollider2D::set_points(std::vector<Vec2> points) {
    points_ = std::move(points);
    OutlineChanged();
}

std::vector<Vec2> PolygonCollider2D::LocalOutline() const {
    std::vector<Vec2> out = points_;
    // Shifts the copy, so points_ stays free of the offset and repeated calls don't add it up.
    for (Vec2& p : out) p += offset();
    return out;
}

}  // namespace engine
