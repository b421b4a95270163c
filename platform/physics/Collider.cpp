// Collider shapes and their world bounds; nothing here touches the simulation.
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderers.h"
#include "platform/scene/SceneObject.h"

namespace engine {
namespace {

// Infinities fail as well as NaN, so one bad component is enough to refuse a whole vector.
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Where(const Component& c) {
    return std::string(c.TypeName()) + " on '" + c.gameObject().name() + "'";
}

// A finite, non-negative length; a bad one is logged and replaced.
float Length(const Component& c, const char* what, float value, float fallback) {
    // This test comes first so that minus infinity is refused here instead of being turned into
    // plus infinity below. The setters pass the present value as `fallback`, so a refused number
    // changes nothing.
    if (!std::isfinite(value)) {
        LogWarning("physics", Where(c) + ": " + what + " must be finite; it stays " + std::to_string(fallback));
        return fallback;
    }
    if (value < 0.0f) {
        LogWarning("physics", Where(c) + ": " + what + " cannot be negative; " + std::to_string(-value) + " is used");
        return -value;
    }
    return value;
}

// Unlike a size, a centre is taken or refused whole. On false the setters return before
// ShapeChanged, so the world is not told of anything.
bool CheckCenter(const Component& c, const Vec3& center) {
    if (Finite(center)) return true;
    LogWarning("physics", Where(c) + ": the centre must be finite; it is left as it was");
    return false;
}

}  // namespace

// Builds the box from a fresh Describe() and the present transform, without asking the simulation.
// Meshes are measured vertex by vertex, at a cost that grows with their size; the other shapes use
// closed formulas on half extents.
Bounds Collider::bounds() const {
    const detail::ShapeDesc d = Describe();
    const Transform& t = transform();
    if (d.kind == detail::ShapeDesc::Kind::Mesh) {
        // Without vertices the loop below would leave an inverted, infinite box, so the result is
        // a point at the object's position.
        if (!d.mesh || d.mesh->vertices.empty()) return {t.position(), Vec3(0.0f)};
        const Mat4 m = t.LocalToWorld();
        Vec3 lo(INFINITY), hi(-INFINITY);
        for (const Vec3& v : d.mesh->vertices) {
            const Vec3 p = Vec3(m * Vec4(v, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        return Bounds::FromMinMax(lo, hi);
    }
    // The signed scale places the centre and the absolute one sizes the shape: at x scale -2, a
    // centre offset of 1 lands at -2, but lengths are doubled and stay positive.
    const Vec3 scale = t.lossyScale(), s = glm::abs(scale);
    const Quat q = t.rotation();
    const Vec3 center = t.position() + q * (d.center * scale);
    glm::mat3 r = glm::mat3_cast(q);
    // With absolute entries, `r` times the half extents gives the reach along each world axis.
    // Half extents (1, 2, 3) turned 90 degrees about z become (2, 1, 3).
    for (int i = 0; i < 3; ++i) r[i] = glm::abs(r[i]);
    switch (d.kind) {
        case detail::ShapeDesc::Kind::Box:
            return {center, r * (glm::abs(d.size) * s * 0.5f)};
        case detail::ShapeDesc::Kind::Sphere:
            // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at
            // scale (1, 3, 2) gives 1.5.
            return {center, Vec3(std::fabs(d.radius) * std::max({s.x, s.y, s.z}))};
        default: {
            const int axis = d.direction;
            // The remainders pick the two axes across the capsule: for direction 1 they are 2 and
            // 0.
            const float radius = std::fabs(d.radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            // Half the straight part between the cap centres. Height 2 and radius 0.5 at scale 1
            // leave 0.5, so an upright capsule reaches (0.5, 1, 0.5); a height under twice the
            // radius clamps to 0, a sphere.
            const float half = std::max(0.0f, std::fabs(d.height) * s[axis] * 0.5f - radius);
            return {center, r[axis] * half + Vec3(radius)};
        }
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    // The search starts at the collider's own object, and an inactive body does not stop it: an
    // active one further up is still found.
    for (const SceneObject* o = &gameObject(); o != nullptr; o = o->parent())
        if (Rigidbody* rb = o->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

// ---- Box -------------------------------------------------------------------------------------

void BoxCollider::set_center(const Vec3& c) {
    if (!CheckCenter(*this, c)) return;
    center_ = c;
    ShapeChanged();
}

void BoxCollider::set_size(const Vec3& s) {
    // Each component is checked by itself, so a NaN in x keeps the old x while y and z still
    // change.
    size_ = {Length(*this, "the size", s.x, size_.x), Length(*this, "the size", s.y, size_.y),
             Length(*this, "the size", s.z, size_.z)};
    ShapeChanged();
}

detail::ShapeDesc BoxCollider::Describe() const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeDesc::Kind::Box;
    d.center = center_;
    d.size = size_;
    return d;
}

// ---- Sphere ----------------------------------------------------------------------------------

void SphereCollider::set_center(const Vec3& c) {
    if (!CheckCenter(*this, c)) return;
    center_ = c;
    ShapeChanged();
}

void SphereCollider::set_radius(float r) {
    radius_ = Length(*this, "the radius", r, radius_);
    ShapeChanged();
}

detail::ShapeDesc SphereCollider::Describe() const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeDesc::Kind::Sphere;
    d.center = center_;
    d.radius = radius_;
    return d;
}

// ---- Capsule ---------------------------------------------------------------------------------

void CapsuleCollider::set_center(const Vec3& c) {
    if (!CheckCenter(*this, c)) return;
    center_ = c;
    ShapeChanged();
}

void CapsuleCollider::set_radius(float r) {
    radius_ = Length(*this, "the radius", r, radius_);
    ShapeChanged();
}

void CapsuleCollider::set_height(float h) {
    height_ = Length(*this, "the height", h, height_);
    ShapeChanged();
}

void CapsuleCollider::set_direction(int axis) {
    // The range matters beyond the message: bounds() uses the direction as an index into the scale
    // and the rotation columns.
    if (axis < 0 || axis > 2) {
        LogWarning("physics", Where(*this) + ": the direction must be 0 (x), 1 (y) or 2 (z), not " +
                                  std::to_string(axis) + "; it stays " + std::to_string(direction_));
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

detail::ShapeDesc CapsuleCollider::Describe() const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeDesc::Kind::Capsule;
    d.center = center_;
    d.radius = radius_;
    d.height = height_;
    d.direction = direction_;
    return d;
}

// ---- Mesh ------------------------------------------------------------------------------------

void MeshCollider::set_sharedMesh(std::shared_ptr<Mesh> mesh) {
    // The mesh is shared, not copied, and null is accepted. There is no test for an equal pointer,
    // so setting the same mesh again still reports a change.
    sharedMesh_ = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::OnAttached() {
    // A mesh already set wins over the filter's. The filter is read only here, so giving it
    // another mesh later does not reach this collider.
    if (sharedMesh_) return;
    if (const auto* filter = GetComponent<MeshFilter>()) sharedMesh_ = filter->sharedMesh;
}

void MeshCollider::set_convex(bool value) {
    // Setting the present value again returns early and so does not ask for a new bake; Rebake()
    // does that.
    if (convex_ == value) return;
    convex_ = value;
    ShapeChanged();
}

detail::ShapeDesc MeshCollider::Describe() const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeDesc::Kind::Mesh;
    d.mesh = sharedMesh_;
    d.convex = convex_;
    return d;
}

}  // namespace engine
