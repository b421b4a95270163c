/*
 * Finds where rays meet paintable meshes and turns ray hits and particle contacts into brush and
 * decal paint. RaycastPaintable walks one mesh's triangles in mesh space, and RaycastPaintables
 * runs it over the scene's active paintables to keep the nearest hit. In the component, PaintRay,
 * PaintParticleHit and OnParticleCollision each settle on a target, a point and a direction, then
 * hand them to PaintAt, where the brushes run. lastHit_ holds the result of the latest PaintRay.
 */
#include "platform/packages/paint/PaintHit.h"

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/packages/paint/Brushes.h"
#include "platform/packages/paint/PaintableMesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace engine {
namespace {

struct TriangleHit {
    float t, b1, b2;
};

// Moller-Trumbore, both faces; t along `d` from `o`.
std::optional<TriangleHit> IntersectTriangle(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b,
                                             const Vec3& c) {
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    // A determinant near zero means the ray runs parallel to the triangle or the triangle has no
    // area; dividing by it would give meaningless weights. Its sign is not tested, which is what
    // lets both faces be hit.
    if (std::fabs(det) < 1e-20f) return std::nullopt;
    const float inv = 1.0f / det;
    const Vec3 s = o - a;
    const float u = glm::dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f) return std::nullopt;
    const Vec3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return std::nullopt;
    // t may be negative here, for a triangle behind the origin; the caller rejects those.
    return TriangleHit{glm::dot(e2, q) * inv, u, v};
}

}  // namespace

std::optional<PaintHit> RaycastPaintable(PaintableMesh& target, const Vec3& origin, const Vec3& direction,
                                         float maxDistance) {
    const float len = glm::length(direction);
    // Written as a negated comparison so that a NaN length is refused along with a zero one.
    if (!(len > 1e-12f) || !std::isfinite(len)) {
        LogWarning("paint", "a paint ray with no direction hits nothing");
        return std::nullopt;
    }
    const std::shared_ptr<Mesh> surface = target.surfaceMesh();
    if (!surface) return std::nullopt;
    const Mesh& mesh = *surface;
    const Mat4 toWorld = target.localToWorld();
    const Mat4 toObject = glm::inverse(toWorld);
    const Vec3 dirWorld = direction / len;
    // With the direction mapped linearly, t is the same in both spaces: world distance.
    const Vec3 o = Vec3(toObject * Vec4(origin, 1.0f)), d = glm::mat3(toObject) * dirWorld;
    std::optional<PaintHit> best;
    float bestT = maxDistance;
    const size_t n = mesh.vertices.size();
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        const uint32_t a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
        // A triangle that names a vertex the mesh does not have is skipped rather than read out of
        // bounds.
        if (a >= n || b >= n || c >= n) continue;
        auto h = IntersectTriangle(o, d, mesh.vertices[a], mesh.vertices[b], mesh.vertices[c]);
        // bestT shrinks with each accepted hit, so later triangles must be at least as near. On an
        // exact tie the later triangle replaces the earlier.
        if (!h || h->t < 0.0f || h->t > bestT) continue;
        bestT = h->t;
        // The three weights sum to 1: with b1 = 0.25 and b2 = 0.5, corner a gets 0.25.
        const float w0 = 1.0f - h->b1 - h->b2;
        PaintHit hit;
        hit.paintable = &target;
        hit.distance = h->t;
        hit.point = origin + dirWorld * h->t;
        hit.triangle = static_cast<int>(i / 3);
        if (mesh.uvs.size() == n) hit.uv = mesh.uvs[a] * w0 + mesh.uvs[b] * h->b1 + mesh.uvs[c] * h->b2;
        // The face normal, from the winding order, stands in when the mesh does not have one
        // normal per vertex.
        Vec3 normal = glm::cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
        if (mesh.normals.size() == n) normal = mesh.normals[a] * w0 + mesh.normals[b] * h->b1 + mesh.normals[c] * h->b2;
        // Normals go to world space by the inverse transpose, which keeps them perpendicular to
        // the surface under uneven scale; the plain matrix would tilt them.
        const Vec3 world = glm::transpose(glm::inverse(glm::mat3(toWorld))) * normal;
        hit.normal = glm::length(world) > 1e-20f ? glm::normalize(world) : kUp;
        best = hit;
    }
    return best;
}

std::optional<PaintHit> RaycastPaintables(const Scene& scene, const Vec3& origin, const Vec3& direction,
                                          float maxDistance) {
    std::optional<PaintHit> best;
    for (PaintableMesh* p : ActivePaintables(scene)) {
        if (!p->acceptsPaint()) continue;
        // The best distance so far becomes the next mesh's limit, so farther triangles are dropped
        // early. The strict comparison below keeps the earlier paintable on a tie.
        auto hit = RaycastPaintable(*p, origin, direction, best ? best->distance : maxDistance);
        if (hit && (!best || hit->distance < best->distance)) best = hit;
    }
    return best;
}

bool PaintHitter::CanPaint() const { return attached_ && isActiveAndEnabled(); }

int PaintHitter::PaintAt(PaintableMesh& target, const Vec3& point, const Vec3& direction) {
    if (!CanPaint()) return 0;
    int changed = 0;
    // CanPaint covers the hitter alone, so each brush's own enabled flag is tested here. The
    // counts are summed: a texel changed by two brushes counts twice.
    for (SphereBrush* brush : gameObject().GetComponentsInChildren<SphereBrush>())
        if (brush->enabled()) changed += brush->Paint(target, point, brush->rotation(), &direction);
    for (DecalPainter* decal : gameObject().GetComponentsInChildren<DecalPainter>())
        if (decal->enabled()) changed += decal->Paint(target, point, direction);
    return changed;
}

int PaintHitter::PaintRay(const Vec3& origin, const Vec3& direction) {
    // Cleared before any early return, so a miss or a disabled hitter does not leave an old hit
    // showing.
    lastHit_.reset();
    if (!CanPaint() || scene() == nullptr) return 0;
    lastHit_ = RaycastPaintables(*scene(), origin, direction, maxDistance);
    if (!lastHit_) return 0;
    return PaintAt(*lastHit_->paintable, lastHit_->point, direction);
}

int PaintHitter::PaintParticleHit(SceneObject& hitObject, const Vec3& point, const Vec3& normal) {
    if (!CanPaint()) return 0;
    PaintableMesh* target = hitObject.GetComponentInParent<PaintableMesh>();
    if (target == nullptr) return 0;
    // The paint travels into the surface, against its normal; a normal with no length is taken as
    // straight up.
    const Vec3 along = glm::length(normal) > 1e-12f ? -normal : -kUp;
    return PaintAt(*target, point, along);
}

void PaintHitter::OnParticleCollision(SceneObject& other) {
    auto* emitter = GetComponent<ParticleSystem>();
    if (emitter == nullptr || !CanPaint()) return;
    PaintableMesh* target = other.GetComponentInParent<PaintableMesh>();
    if (target == nullptr) return;
    static thread_local std::vector<ParticleCollisionEvent> events;  // reused: no allocation per hit
    emitter->GetCollisionEvents(other, events);
    for (const ParticleCollisionEvent& e : events) {
        // A particle almost at rest has no usable direction of travel, so its paint goes against
        // the contact normal instead.
        const bool moving = glm::length(e.velocity) > 1e-6f;
        PaintAt(*target, e.intersection, moving ? e.velocity : -e.normal);
    }
}

void PaintHitter::Update() {
    if (rayEachFrame) PaintRay(transform().position(), transform().forward());
}

}  // namespace engine
