/*
 * Turns each dab into a unit volume placed on the target: a ball for the sphere brush, a box for
 * the decal. Both brushes check their input, build a matrix from that volume to the mesh's object
 * space and invert it, so a baked texel position can be tested with plain comparisons against 1.
 * detail::Stamp gets the volume's bounds and a callback that accepts or refuses a texel and sets
 * its colour and strength. Its result is the count Paint returns. Input that is not finite or a
 * negative radius logs once per brush, while a zero size quietly paints nothing.
 */
#include "platform/packages/paint/Brushes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/packages/paint/PaintStroke.h"
#include "platform/packages/paint/PaintableMesh.h"
#include "platform/scene/SceneObject.h"

namespace engine {
namespace {

Color Clamped(const Color& c) { return {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)}; }

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// 1 inside `hardness` of the way out, easing to 0 at the edge.
float Falloff(float d, float hardness) {
    // This return also covers hardness 1, where the division below would be by zero; callers pass
    // d no greater than 1. With hardness 0.5 and d 0.75, t is 0.5 and the result is 0.5.
    if (d <= hardness) return 1.0f;
    const float t = (d - hardness) / (1.0f - hardness);
    return 1.0f - t * t * (3.0f - 2.0f * t);
}

// The flag belongs to the brush and is shared by all its causes, so a brush held on bad input does
// not log on every dab.
void WarnOnce(bool& warned, const std::string& message) {
    if (!warned) LogWarning("paint", message);
    warned = true;
}

}  // namespace

// ---- Sphere brush -------------------------------------------------------------------------------

Quat SphereBrush::rotation() const { return attached_ ? transform().rotation() : Quat(1, 0, 0, 0); }

int SphereBrush::Paint(PaintableMesh& target, const Vec3& worldPoint) const {
    return Paint(target, worldPoint, rotation());
}

int SphereBrush::Paint(PaintableMesh& target, const Vec3& worldPoint, const Quat& rot, const Vec3* direction) const {
    // The absolute value lets a mirrored scale paint like a positive one; a negative radius still
    // shows and is refused below. Radius 0.1 with scale (2, 1, 1) gives semi-axes 0.2, 0.1 and
    // 0.1.
    const Vec3 axes = glm::abs(scale) * radius;
    if (!Finite(axes) || !Finite(worldPoint) || radius < 0.0f) {
        WarnOnce(warned_, "a sphere brush with radius " + std::to_string(radius) +
                              " or a point that is not finite paints nothing");
        return 0;
    }
    // A zero axis would make the matrix below impossible to invert.
    if (!(axes.x > 0.0f && axes.y > 0.0f && axes.z > 0.0f)) return 0;  // a brush of no size
    const Mat4 objectToWorld = target.localToWorld();
    // Applied right to left: the unit ball is stretched along the brush's own axes, then turned,
    // then moved to the point.
    const Mat4 unitToWorld = glm::scale(glm::translate(Mat4(1.0f), worldPoint) * glm::mat4_cast(rot), axes);
    const Mat4 unitToObject = glm::inverse(objectToWorld) * unitToWorld;
    const detail::Affine toUnit = detail::Affine::From(glm::inverse(unitToObject));
    const detail::FacingTest facing(objectToWorld, direction, angleLimit);
    const Color paint = Clamped(color);
    // In Over the colour's alpha scales the strength, so opacity 0.5 with alpha 0.5 paints at
    // 0.25. In other blends it stays out of the strength.
    const float hard = Clamp01(hardness), strength = Clamp01(opacity) * (blend == PaintBlend::Over ? paint.a : 1.0f);
    if (!(strength > 0.0f)) return 0;
    return detail::Stamp(target, layer, detail::UnitVolumeBounds(unitToObject, false), blend, channel,
                         [&](const SurfaceBake& bake, uint32_t i, const BakedTexel& t, Color& c, float& s) {
                             const Vec3 q = toUnit(t.position);
                             // Comparing the squared distance with 1 avoids a square root for
                             // refused texels and for hard brushes; only the soft edge needs the
                             // real distance.
                             const float d2 = glm::dot(q, q);
                             if (d2 > 1.0f || (facing.active && !facing.Passes(bake.normal(i)))) return false;
                             c = paint;
                             s = hard >= 1.0f ? strength : strength * Falloff(std::sqrt(d2), hard);
                             return true;
                         });
}

// ---- Decal painter ------------------------------------------------------------------------------

Vec3 DecalPainter::up() const { return attached_ ? transform().up() : kUp; }

int DecalPainter::Paint(PaintableMesh& target, const Vec3& hitPoint, const Vec3& direction) const {
    return Paint(target, hitPoint, direction, up());
}

int DecalPainter::Paint(PaintableMesh& target, const Vec3& hitPoint, const Vec3& direction, const Vec3& upHint) const {
    const float len = glm::length(direction);
    // Written as a negated comparison so that a NaN length fails too, before the division by it.
    if (!(len > 1e-12f) || !std::isfinite(len) || !Finite(hitPoint) || !std::isfinite(radius) || radius < 0.0f) {
        WarnOnce(warned_, "a decal with radius " + std::to_string(radius) +
                              ", no direction or a point that is not finite paints nothing");
        return 0;
    }
    if (!(radius > 0.0f)) return 0;
    const Vec3 forward = direction / len;
    // The picture's right and up across the direction; an up along the direction is replaced.
    Vec3 right = glm::cross(upHint, forward);
    // The cross product vanishes when the up is zero or parallel to the direction, and a NaN up
    // also lands here. Straight down has |y| = 1, so forward stands in for world up, which would
    // be parallel as well.
    if (!(glm::length(right) > 1e-6f)) right = glm::cross(std::fabs(forward.y) < 0.9f ? kUp : kForward, forward);
    right = glm::normalize(right);
    // Already of unit length, since forward and right are perpendicular unit vectors.
    const Vec3 top = glm::cross(forward, right);
    // A picture 200 wide and 100 high gives 0.5, so radius 0.5 reaches 0.5 sideways and 0.25 up
    // and down.
    const float aspect = texture ? static_cast<float>(texture->height()) / texture->width() : 1.0f;
    const float halfDepth = depth > 0.0f ? depth : radius;

    Mat4 unitToWorld(1.0f);
    // The columns are the box's half-extents and its centre, so the inverse maps points inside the
    // box to -1..1 on each axis.
    unitToWorld[0] = Vec4(right * radius, 0.0f);
    unitToWorld[1] = Vec4(top * (radius * aspect), 0.0f);
    unitToWorld[2] = Vec4(forward * halfDepth, 0.0f);
    unitToWorld[3] = Vec4(hitPoint, 1.0f);
    const Mat4 objectToWorld = target.localToWorld();
    const Mat4 unitToObject = glm::inverse(objectToWorld) * unitToWorld;
    const detail::Affine toUnit = detail::Affine::From(glm::inverse(unitToObject));
    const detail::FacingTest facing(objectToWorld, &forward, angleLimit);
    const Color tint = Clamped(color);
    const float alpha = Clamp01(opacity);
    const Texture* picture = texture.get();
    return detail::Stamp(target, layer, detail::UnitVolumeBounds(unitToObject, true), blend, channel,
                         [&](const SurfaceBake& bake, uint32_t i, const BakedTexel& t, Color& c, float& s) {
                             const Vec3 q = toUnit(t.position);
                             if (std::fabs(q.x) > 1.0f || std::fabs(q.y) > 1.0f || std::fabs(q.z) > 1.0f) return false;
                             if (facing.active && !facing.Passes(bake.normal(i))) return false;
                             // Maps -1..1 to 0..1 across the picture: q.x = -0.5 reads u = 0.25.
                             // Depth plays no part, so the picture is the same all the way through
                             // the box.
                             const Color p = picture ? SampleColor(*picture, (q.x + 1.0f) * 0.5f, (q.y + 1.0f) * 0.5f)
                                                     : Color::White();
                             if (blend == PaintBlend::Over) {
                                 c = {p.r * tint.r, p.g * tint.g, p.b * tint.b, 1.0f};
                                 s = p.a * tint.a * alpha;
                             } else {
                                 // The tint's alpha is left out of the strength here because it
                                 // can itself be the value painted, when the channel is A.
                                 c = tint;
                                 s = p.a * alpha;
                             }
                             return true;
                         });
}

}  // namespace engine
