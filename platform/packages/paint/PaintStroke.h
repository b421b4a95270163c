// The core every brush paints through: one dab on one layer of one paintable.
//
// A brush describes its dab as a volume (a box in mesh space that bounds it, and a shape that
// gives, for a baked texel, the paint colour and strength there). The stroke visits the baked
// texels of the grid cells the box overlaps, applies the layer mask and the scene's mask shapes,
// blends (PaintTypes.h), keeps the layer's counters' tallies in step with every texel that crosses
// a threshold, and marks the texture changed once if anything changed.
//
// Internal to the package: brushes include it; game code uses the brushes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/packages/paint/PaintMaskShape.h"
#include "platform/packages/paint/PaintableMesh.h"

namespace engine::detail {

#if defined(__GNUC__)
#define PAINT_INLINE inline __attribute__((always_inline))
#else
#define PAINT_INLINE inline
#endif

// Moves v (0..255) toward target255 by the fraction w, always by at least one step when it is
// not there yet.
PAINT_INLINE uint8_t StepToward(uint8_t v, float target255, float w) {
    int r = static_cast<int>(v + (target255 - v) * w + 0.5f);
    if (r == v) {
        const int t = static_cast<int>(target255 + 0.5f);
        r = t > v ? v + 1 : (t < v ? v - 1 : v);
    }
    return static_cast<uint8_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
}

// "Paint over": coverage A' = s + A(1 - s); colour moves toward the paint by s / A'.
PAINT_INLINE Rgba8 BlendOver(const Rgba8& d, const Color& c, float s) {
    if (s >= 1.0f) {  // full strength: the paint colour, fully covering
        auto q = [](float v) { return static_cast<uint8_t>(v * 255.0f + 0.5f); };
        return {q(c.r), q(c.g), q(c.b), 255};
    }
    const float a = d.a * (1.0f / 255.0f);
    const float w = s / (s + a * (1.0f - s));
    return {StepToward(d.r, c.r * 255.0f, w), StepToward(d.g, c.g * 255.0f, w), StepToward(d.b, c.b * 255.0f, w),
            StepToward(d.a, 255.0f, s)};
}

PAINT_INLINE Rgba8 BlendChannel(Rgba8 d, PaintChannel ch, float target, float s) {
    uint8_t* v = ch == PaintChannel::R ? &d.r : ch == PaintChannel::G ? &d.g : ch == PaintChannel::B ? &d.b : &d.a;
    *v = StepToward(*v, target * 255.0f, s);
    return d;
}

static_assert(sizeof(Rgba8) == 4 && offsetof(Rgba8, g) == 1 && offsetof(Rgba8, b) == 2 && offsetof(Rgba8, a) == 3);

inline bool SamePixel(const Rgba8& a, const Rgba8& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

class Stroke {
public:
    // Prepares a dab on layer `layer` of `target`. False when the paintable or the layer cannot
    // take paint now (then nothing is to be done).
    bool Begin(PaintableMesh& target, int layer);
    // Mask value at a baked texel: layer mask x mask shapes.
    float MaskAt(const BakedTexel& t) const {
        float m = 1.0f;
        if (layerMask_ != nullptr) m = LayerMaskAt(t.texel);
        for (const MaskProjection& p : shapes_) {
            if (!(m > 0.0f)) return 0.0f;
            m *= p.ValueAt(t.position);
        }
        return m;
    }
    // Records that entry `i` went from `before` to `after`.
    void Changed(uint32_t i, const Rgba8& before, const Rgba8& after) {
        ++changed_;
        // The bytes of a pixel, r g b a in order (asserted above), read by channel index.
        const auto* b = reinterpret_cast<const unsigned char*>(&before);
        const auto* a = reinterpret_cast<const unsigned char*>(&after);
        for (ChannelTally* tally : tallies_) {
            const size_t ch = static_cast<size_t>(tally->channel);
            const bool was = b[ch] >= tally->threshold, is = a[ch] >= tally->threshold;
            if (was != is && tally->countable[i] != 0) is ? ++tally->painted : --tally->painted;
        }
    }
    // Marks the texture changed when anything changed; returns the number of texels changed.
    int End();

    const SurfaceBake* bake = nullptr;
    Rgba8* pixels = nullptr;
    Mat4 objectToWorld{1.0f};

private:
    float LayerMaskAt(uint32_t texel) const;

    PaintLayer* layer_ = nullptr;
    const Texture* layerMask_ = nullptr;
    PaintChannel layerMaskChannel_ = PaintChannel::A;
    int width_ = 0, height_ = 0;
    std::vector<MaskProjection> shapes_;
    std::vector<std::shared_ptr<ChannelTally>> held_;  // keeps the tallies alive for the dab
    std::vector<ChannelTally*> tallies_;
    int changed_ = 0;
};

// An affine map (mesh space -> a brush's unit space), applied as a 3x3 and an offset.
struct Affine {
    glm::mat3 linear{1.0f};
    Vec3 offset{0.0f};
    Vec3 operator()(const Vec3& p) const { return linear * p + offset; }
    static Affine From(const Mat4& m) { return {glm::mat3(m), Vec3(m[3])}; }
};

// The mesh-space box around the image of the unit ball (sphere) or unit cube (cube) under
// `unitToObject`.
Bounds UnitVolumeBounds(const Mat4& unitToObject, bool cube);

// Keeps only texels that face a painter looking along `direction` (world) within `limitDegrees`
// (180: every texel).
struct FacingTest {
    bool active = false;
    bool signOnly = false;
    Vec3 objectDirection{0.0f};  // the reversed direction pulled back into mesh space
    glm::mat3 normalToWorld{1.0f};
    float cosLimit = -1.0f;

    FacingTest() = default;
    FacingTest(const Mat4& objectToWorld, const Vec3* direction, float limitDegrees);
    bool Passes(const Vec3& objectNormal) const {
        if (!active) return true;
        const float d = glm::dot(objectNormal, objectDirection);
        if (signOnly) return d >= 0.0f;
        return d >= cosLimit * glm::length(normalToWorld * objectNormal);
    }
};

// One dab: `shape(bake, entry, texel, colour&, strength&)` returns false for texels outside the
// volume.
template <class Shape>
int Stamp(PaintableMesh& target, int layer, const Bounds& objectBox, PaintBlend blend, PaintChannel channel,
          Shape&& shape) {
    static Stroke reused;  // reused, so a dab does not allocate (painting is main-thread only)
    Stroke& stroke = reused;
    if (!stroke.Begin(target, layer)) return 0;
    Rgba8* const pixels = stroke.pixels;
    const SurfaceBake& bake = *stroke.bake;
    bake.ForEachInBox(objectBox, [&](uint32_t i, const BakedTexel& t) {
        Color c;
        float s = 0.0f;
        if (!shape(bake, i, t, c, s) || !(s > 0.0f)) return;
        s = std::min(1.0f, s * stroke.MaskAt(t));
        if (!(s > 0.0f)) return;
        Rgba8& px = pixels[t.texel];
        const Rgba8 before = px;
        const Rgba8 after = blend == PaintBlend::Over ? BlendOver(before, c, s)
                                                      : BlendChannel(before, channel, ChannelOf(c, channel), s);
        if (SamePixel(before, after)) return;
        px = after;
        stroke.Changed(i, before, after);
    });
    return stroke.End();
}

}  // namespace engine::detail
