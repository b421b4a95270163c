/*
 * Builds figures as functions from a point to a number that is negative inside the outline, and
 * rasterises them into textures. The builders capture their arguments by copy, so a combined shape
 * outlives its parts. Picture samples one shape over [-1, 1] in one colour; Canvas layers shapes
 * in pixel units, so a unit figure needs Placed before Paint. Both turn the number into alpha with
 * Coverage.
 */
#include "scenes/art/Shapes.h"

#include <algorithm>
#include <cmath>

namespace art {

using engine::kPi;

Shape Circle(Vec2 centre, float radius) {
    return [=](Vec2 p) { return glm::length(p - centre) - radius; };
}

Shape RoundedBox(Vec2 centre, Vec2 half, float corner) {
    return [=](Vec2 p) {
        // Half (10, 5) with corner 2 at offset (10, 0) gives d = (2, -3), so 2 + 0 - 2 = 0, on the
        // outline. The min term gives the depth inside, where the length is 0.
        const Vec2 d = glm::abs(p - centre) - half + Vec2(corner);
        return glm::length(glm::max(d, Vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - corner;
    };
}

Shape Ellipse(Vec2 centre, Vec2 radii) {
    return [=](Vec2 p) {
        const Vec2 q = (p - centre) / radii;
        // Exact on the outline, approximate elsewhere: radii (4, 2) at (6, 0) give 0.5 * 2 = 1,
        // though the edge is 2 away.
        return (glm::length(q) - 1.0f) * std::min(radii.x, radii.y);
    };
}

Shape Triangle(Vec2 a, Vec2 b, Vec2 c) {
    return [=](Vec2 p) {
        auto outside = [&](Vec2 u, Vec2 v) {
            const Vec2 e = v - u;
            // The cross product is positive left of u to v, so negating it makes the inside of a
            // counter-clockwise triangle negative; clockwise corners would break this.
            return -(e.x * (p.y - u.y) - e.y * (p.x - u.x)) / glm::length(e);
        };
        return std::max({outside(a, b), outside(b, c), outside(c, a)});
    };
}

Shape PolygonStar(Vec2 centre, float outer, float inner, int points) {
    return [=](Vec2 p) {
        const Vec2 d = p - centre;
        const float angle = std::atan2(d.x, d.y);  // 0 at the top
        const float sector = 2.0f * kPi / static_cast<float>(points);
        // Folds the angle into one sector around the nearest tip: with 5 points, 80 degrees
        // becomes 8. Adding 4 pi, a whole number of sectors, keeps fmod's input positive.
        const float a = std::fmod(angle + sector * 0.5f + 4.0f * kPi, sector) - sector * 0.5f;
        // The outline between the tip (a = 0) and the notch (a = sector / 2), as a straight edge.
        const Vec2 tip{0.0f, outer};
        const Vec2 notch{std::sin(sector * 0.5f) * inner, std::cos(sector * 0.5f) * inner};
        const Vec2 q{std::abs(std::sin(a)) * glm::length(d), std::cos(a) * glm::length(d)};
        const Vec2 edge = notch - tip;
        const Vec2 normal = glm::normalize(Vec2{edge.y, -edge.x});
        // The sign is chosen from the centre's side of the edge, so the centre comes out negative
        // whichever way the normal points.
        return glm::dot(q - tip, normal) * (glm::dot(normal, -tip) < 0.0f ? 1.0f : -1.0f);
    };
}

Shape Union(Shape a, Shape b) {
    return [=](Vec2 p) { return std::min(a(p), b(p)); };
}

Shape Subtract(Shape a, Shape b) {
    return [=](Vec2 p) { return std::max(a(p), -b(p)); };
}

Shape Intersect(Shape a, Shape b) {
    return [=](Vec2 p) { return std::max(a(p), b(p)); };
}

Shape Placed(Shape shape, Vec2 centre, float scale) {
    // Multiplying back by scale keeps the result in the caller's units: at scale 20, a point 10
    // from the centre samples the figure at 0.5, and a depth of 0.4 there becomes 8.
    return [=](Vec2 p) { return shape((p - centre) / scale) * scale; };
}

Shape SoftStar(float outer, float inner) {
    return [=](Vec2 p) {
        const float r = std::sqrt(p.x * p.x + p.y * p.y);
        const float sector = 2.0f * kPi / 5.0f;
        const float a = std::fmod(std::fabs(std::atan2(p.y, p.x) - kPi / 2.0f), sector);
        // The square makes the sides curve in: for SoftStar(0.95, 0.4), 18 degrees from a tip t is
        // 0.5 and the radius 0.4 + 0.55 * 0.25 = 0.5375.
        const float t = std::fabs(a / sector * 2.0f - 1.0f);  // 1 at a point, 0 between points
        return r - (inner + (outer - inner) * t * t);
    };
}

Shape Heart(float size, float lift, float fullness, float gain) {
    return [=](Vec2 p) {
        // Adding lift to the sampled y places the figure lift * size below the origin.
        const float x = p.x / size, y = p.y / size + lift;
        const float q = x * x + y * y - 1.0f + fullness;
        return (q * q * q - x * x * y * y * y) * gain;
    };
}

Shape Flower(float core, float petal) {
    return [=](Vec2 p) {
        const float r = std::sqrt(p.x * p.x + p.y * p.y), a = std::atan2(p.y, p.x);
        // |cos(2.5a)| repeats every 72 degrees, which gives the five petals and no seam where
        // atan2 jumps at pi.
        return r - (core + petal * std::fabs(std::cos(2.5f * a)));
    };
}

Shape Bolt(float offset, float halfWidth, float height) {
    return [=](Vec2 p) {
        const float slant = p.x + p.y * 0.35f;
        // The halves lean alike but shift opposite ways: Bolt(0.15, 0.28, 0.95) spans x from -0.13
        // to 0.43 just above y = 0, and -0.43 to 0.13 at it.
        return p.y > 0.0f ? std::max(std::fabs(slant - offset) - halfWidth, p.y - height)
                          : std::max(std::fabs(slant + offset) - halfWidth, -p.y - height);
    };
}

Shape Diamond(float radius) {
    return [=](Vec2 p) { return std::fabs(p.x) + std::fabs(p.y) - radius; };
}

Shape Ring(float outer, float inner) {
    return [=](Vec2 p) {
        const float r = std::sqrt(p.x * p.x + p.y * p.y);
        return std::max(r - outer, inner - r);
    };
}

Shape Splash() {
    return [](Vec2 p) {
        const float r = std::sqrt(p.x * p.x + p.y * p.y), a = std::atan2(p.y, p.x);
        return r - (0.6f + 0.12f * std::sin(7.0f * a) + 0.08f * std::cos(3.0f * a));
    };
}

std::shared_ptr<engine::Texture> Picture(const std::string& name, int size, const Color& color, const Shape& shape,
                                         float sharpness) {
    auto texture = std::make_shared<engine::Texture>(size, size, Color::Clear());
    texture->name = name;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples texel centres; row 0 is the figure's bottom.
            const Vec2 p{(x + 0.5f) / size * 2.0f - 1.0f, (y + 0.5f) / size * 2.0f - 1.0f};
            const float a = Coverage(shape(p), sharpness);
            if (a > 0.0f) texture->SetPixel(x, y, Color{color.r, color.g, color.b, color.a * a});
        }
    return texture;
}

const std::array<Design, 8>& StickerDesigns() {
    static const std::array<Design, 8> designs = {{
        {"Star", SoftStar(0.95f, 0.4f), {1.0f, 0.8f, 0.15f, 1}},
        {"Heart", Heart(1.0f / 1.15f, 0.25f, 0.35f, 0.8f), {0.95f, 0.25f, 0.4f, 1}},
        {"Dot", Circle({0.0f, 0.0f}, 0.9f), {0.25f, 0.7f, 0.95f, 1}},
        {"Diamond", Diamond(0.95f), {0.45f, 0.85f, 0.35f, 1}},
        {"Ring", Ring(0.92f, 0.5f), {0.7f, 0.4f, 0.95f, 1}},
        {"Flower", Flower(0.62f, 0.3f), {1.0f, 0.55f, 0.15f, 1}},
        {"Bolt", Bolt(0.15f, 0.28f, 0.95f), {0.2f, 0.85f, 0.8f, 1}},
        {"Burst", SoftStar(0.95f, 0.62f), {1.0f, 0.5f, 0.75f, 1}},
    }};
    return designs;
}

std::shared_ptr<engine::Texture> StickerPrint(int slot) {
    // C++ remainders keep the sign, hence the second step: slot -1 gives 7, slot 9 gives 1.
    const Design& design = StickerDesigns()[static_cast<size_t>(((slot % 8) + 8) % 8)];
    return Picture(std::string("Sticker").append(design.name), 64, design.ink, design.shape);
}

const std::array<StencilCut, 4>& StencilCuts() {
    static const std::array<StencilCut, 4> cuts = {{
        {"Star", SoftStar(1.25f, 0.55f)},
        {"Heart", Heart(1.2f, 0.2f, 0.0f, 0.5f)},
        {"Bolt", Bolt(0.2f, 0.35f, 1.45f)},
        {"Flower", Flower(0.75f, 0.45f)},
    }};
    return cuts;
}

Canvas::Canvas(int size) : texture_(std::make_shared<engine::Texture>(size, size, Color::Clear())), size_(size) {}

void Canvas::Paint(const Shape& shape, Color color) {
    for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x) {
            const float coverage = Coverage(shape({x + 0.5f, y + 0.5f}), 1.0f);
            if (coverage <= 0.0f) continue;
            const Color under = texture_->GetPixel(x, y);
            const float a = color.a * coverage;
            const float outA = a + under.a * (1.0f - a);
            auto mix = [&](float top, float bottom) {
                // Colours are stored unmultiplied, so the blend is divided by the resulting alpha.
                // Over a clear pixel this returns the top colour unchanged, with no dark fringe;
                // the test avoids 0 / 0 when both are transparent.
                return outA > 0.0f ? (top * a + bottom * under.a * (1.0f - a)) / outA : 0.0f;
            };
            texture_->SetPixel(x, y, Color{mix(color.r, under.r), mix(color.g, under.g), mix(color.b, under.b), outA});
        }
}

std::shared_ptr<engine::Sprite> Canvas::Finish(const std::string& name) {
    texture_->name = name;
    const float side = static_cast<float>(size_);
    auto sprite = engine::Sprite::Create(texture_, {0.0f, 0.0f, side, side});
    sprite->name = name;
    return sprite;
}

}  // namespace art
