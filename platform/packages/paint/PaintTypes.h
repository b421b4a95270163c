// The painting package's small shared types: channels, blend modes, and mask sampling.
//
// A paint layer is one RGBA8 texture. Paint is blended in one of two ways:
//   Over     the paint colour goes into RGB and its coverage into A, as "paint over" blending:
//            A' = s + A(1 - s), RGB moves toward the paint colour by s / A'. A texel with A = 0
//            is bare: its RGB says nothing, so the first paint on it takes the paint colour whole.
//   Channel  only one channel moves toward the paint colour's value in that channel (1 paints,
//            0 erases); the other three are left alone. Layers used as plain coverage maps
//            (ironing, say) are painted this way.
// Here `s` is the dab's strength at the texel: opacity x falloff x masks (x the colour's alpha in
// Over). Because a layer holds 8 bits a channel, a touched texel always moves at least one step
// toward the paint, so many faint dabs still add up instead of stalling.
//
// Masks are textures whose chosen channel (alpha by default) says how much paint gets through:
// 0 none, 1 all, values between scale the strength.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace engine {

enum class PaintChannel : uint8_t { R = 0, G = 1, B = 2, A = 3 };

enum class PaintBlend : uint8_t { Over, Channel };

inline float ChannelOf(const Color& c, PaintChannel ch) {
    switch (ch) {
        case PaintChannel::R: return c.r;
        case PaintChannel::G: return c.g;
        case PaintChannel::B: return c.b;
        case PaintChannel::A: break;
    }
    return c.a;
}

inline uint8_t ChannelOf(const Rgba8& p, PaintChannel ch) {
    switch (ch) {
        case PaintChannel::R: return p.r;
        case PaintChannel::G: return p.g;
        case PaintChannel::B: return p.b;
        case PaintChannel::A: break;
    }
    return p.a;
}

// The value of one channel of a texture, 0..1, bilinear at UV (clamped to the edges).
float SampleChannel(const Texture& texture, PaintChannel channel, float u, float v);

// A texture's colour, bilinear at UV (clamped), without the per-pixel clamping of GetPixel.
Color SampleColor(const Texture& texture, float u, float v);

}  // namespace engine
