// Brushes: the sphere brush and the decal painter.
//
// Contract
// - A brush paints one layer of a paintable per call (a "dab") and returns how many texels it
//   changed (0 when it touched nothing, the paintable does not take paint, or the layer does not
//   exist; the last logs once per paintable).
// - Sizes are world units. Brush fields are plain settings that tools and scene builders write;
//   a brush on an object takes its orientation from that object unless a rotation is passed.
// - A brush paints whether or not it is enabled when called directly; PaintHitter (PaintHit.h)
//   uses only enabled brushes.
#pragma once

#include <memory>

#include "platform/core/Math.h"
#include "platform/packages/paint/PaintTypes.h"
#include "platform/render/Texture.h"
#include "platform/scene/Component.h"

namespace engine {

class PaintableMesh;

// Paints every baked texel whose surface point lies inside an ellipsoid around a world point:
// its semi-axes are radius x scale along the brush's own x, y and z axes (a sphere of `radius`
// when scale is (1, 1, 1)). Strength is `opacity` inside `hardness` of the way out and falls
// smoothly to 0 at the surface of the ellipsoid (hardness 1: a hard edge).
class SphereBrush final : public Behaviour {
    ENGINE_COMPONENT(SphereBrush)
public:
    float radius = 0.1f;
    Vec3 scale{1.0f};
    Color color = Color::White();
    float hardness = 1.0f;
    float opacity = 1.0f;
    int layer = 0;
    PaintBlend blend = PaintBlend::Over;
    PaintChannel channel = PaintChannel::A;  // the channel painted in PaintBlend::Channel
    // With a painting direction (a ray, a particle's travel), only texels whose normal faces
    // back toward the painter within this angle take paint; 180 paints all.
    float angleLimit = 180.0f;

    // The rotation is the brush's object's (identity when it is not on an object).
    int Paint(PaintableMesh& target, const Vec3& worldPoint) const;
    int Paint(PaintableMesh& target, const Vec3& worldPoint, const Quat& rotation,
              const Vec3* direction = nullptr) const;
    Quat rotation() const;

protected:
    void OnAttached() override { attached_ = true; }

private:
    bool attached_ = false;
    mutable bool warned_ = false;
};

// Paints a picture projected along a direction: a box `radius` wide on each side of the hit
// point across the direction (the picture's aspect sets the height), `depth` along it (0: the
// radius). The picture's top points along `up` as far as it can, its right along up x direction,
// so looking along the direction it appears upright and unmirrored. In PaintBlend::Over the
// paint is the picture's colour times `color` (tint), its strength the picture's alpha x
// `opacity`; in PaintBlend::Channel the picture's alpha is the shape and the tint's value in
// `channel` is what that channel moves toward.
class DecalPainter final : public Behaviour {
    ENGINE_COMPONENT(DecalPainter)
public:
    std::shared_ptr<Texture> texture;  // the picture; null paints a plain square of `color`
    Color color = Color::White();
    float radius = 0.5f;
    float depth = 0.0f;
    float opacity = 1.0f;
    int layer = 0;
    PaintBlend blend = PaintBlend::Over;
    PaintChannel channel = PaintChannel::A;
    float angleLimit = 90.0f;  // only surfaces facing the painter, by default

    // Up is the painter's object's up, or world up when it is not on an object.
    int Paint(PaintableMesh& target, const Vec3& hitPoint, const Vec3& direction) const;
    int Paint(PaintableMesh& target, const Vec3& hitPoint, const Vec3& direction, const Vec3& up) const;
    Vec3 up() const;

protected:
    void OnAttached() override { attached_ = true; }

private:
    bool attached_ = false;
    mutable bool warned_ = false;
};

}  // namespace engine
