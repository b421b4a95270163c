// Hit painting: where a ray or a particle meets a paintable, and the component that paints there.
//
// Contract
// - Rays are tested against the paintable's mesh triangles themselves (both faces), in the mesh's
//   space, so no collider is needed; distances are world units along the normalised direction.
// - PaintHitter is the "hit component" of a tool: while it is enabled (and its object active) it
//   paints with every enabled SphereBrush and DecalPainter on its object and its children, at
//   points it is given (a particle's contact) or finds (its own ray). Disabled, it paints nothing,
//   so a tool switches its painting on and off by enabling the hitter.
// - On an emitter's object (a ParticleSystem with collisions), it paints at every contact of the
//   emitter's last step on the object it is told was hit (OnParticleCollision), the paint
//   travelling along the particle's velocity.
#pragma once

#include <cmath>
#include <optional>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {

class PaintableMesh;
class Scene;
class SceneObject;

struct PaintHit {
    PaintableMesh* paintable = nullptr;
    Vec3 point{0.0f};         // world
    Vec3 normal{0, 1, 0};     // world, unit length, the surface's (not turned toward the ray)
    Vec2 uv{0.0f};            // the mesh's UV there
    float distance = 0.0f;    // world units from the origin
    int triangle = -1;        // index of the triangle hit
};

// The first point at or beyond the origin, within maxDistance, where the ray meets the
// paintable's mesh; nothing on a miss, a zero direction or a mesh without triangles.
std::optional<PaintHit> RaycastPaintable(PaintableMesh& target, const Vec3& origin, const Vec3& direction,
                                         float maxDistance = INFINITY);
// The nearest such hit over the enabled paintables of a live scene.
std::optional<PaintHit> RaycastPaintables(const Scene& scene, const Vec3& origin, const Vec3& direction,
                                          float maxDistance = INFINITY);

class PaintHitter final : public Behaviour {
    ENGINE_COMPONENT(PaintHitter)
public:
    // Each frame, cast a ray from the object along its forward axis and paint at the first hit
    // (how a spray can or a steam iron paints without particle contacts).
    bool rayEachFrame = false;
    float maxDistance = INFINITY;

    // Paints at a surface point of `target`; the paint travels along `direction` (facing tests,
    // decal projection). Returns the texels changed.
    int PaintAt(PaintableMesh& target, const Vec3& point, const Vec3& direction);
    // Paints where a ray meets the scene's paintables; 0 on a miss.
    int PaintRay(const Vec3& origin, const Vec3& direction);
    // For a particle's collision: the object hit, the contact point and the surface normal there
    // (world). Paints the paintable on that object or its nearest ancestor, the paint travelling
    // against the normal; 0 when there is none.
    int PaintParticleHit(SceneObject& hitObject, const Vec3& point, const Vec3& normal);

    // The last hit of PaintRay or of the per-frame ray, if it hit.
    const std::optional<PaintHit>& lastHit() const { return lastHit_; }

    void Update() override;
    void OnParticleCollision(SceneObject& other) override;

protected:
    void OnAttached() override { attached_ = true; }

private:
    bool CanPaint() const;
    std::optional<PaintHit> lastHit_;
    bool attached_ = false;
};

}  // namespace engine
