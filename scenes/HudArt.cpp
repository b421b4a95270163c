#include "scenes/HudArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "platform/render/Texture.h"

namespace hudart {
namespace {

using engine::Color;
using engine::Vec2;

constexpr float kPi = 3.14159265f;

// A shape as a signed distance in pixels: negative inside.
using Shape = std::function<float(Vec2)>;

// A canvas of `size` x `size` pixels; shapes are painted over each other, antialiased by one pixel.
struct Canvas {
    explicit Canvas(int size) : texture(std::make_shared<engine::Texture>(size, size, Color::Clear())), size(size) {}

    void Paint(const Shape& shape, Color color) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float coverage = std::clamp(0.5f - shape({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
                if (coverage <= 0.0f) continue;
                const Color under = texture->GetPixel(x, y);
                const float a = color.a * coverage;
                const float outA = a + under.a * (1.0f - a);
                auto mix = [&](float top, float bottom) {
                    return outA > 0.0f ? (top * a + bottom * under.a * (1.0f - a)) / outA : 0.0f;
                };
                texture->SetPixel(x, y, Color{mix(color.r, under.r), mix(color.g, under.g), mix(color.b, under.b), outA});
            }
    }

    std::shared_ptr<engine::Sprite> Finish(const std::string& name) {
        texture->name = name;
        auto sprite = engine::Sprite::Create(texture, {0.0f, 0.0f, static_cast<float>(size), static_cast<float>(size)});
        sprite->name = name;
        return sprite;
    }

    std::shared_ptr<engine::Texture> texture;
    int size;
};

Shape Circle(Vec2 centre, float radius) {
    return [=](Vec2 p) { return glm::length(p - centre) - radius; };
}

Shape Box(Vec2 centre, Vec2 half, float corner) {
    return [=](Vec2 p) {
        const Vec2 d = glm::abs(p - centre) - half + Vec2(corner);
        return glm::length(glm::max(d, Vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - corner;
    };
}

Shape Ellipse(Vec2 centre, Vec2 radii) {
    return [=](Vec2 p) {
        const Vec2 q = (p - centre) / radii;
        return (glm::length(q) - 1.0f) * std::min(radii.x, radii.y);
    };
}

// A regular star of `points` points: the distance to its outline, approximated by the polygon.
Shape StarShape(Vec2 centre, float outer, float inner, int points) {
    return [=](Vec2 p) {
        const Vec2 d = p - centre;
        const float angle = std::atan2(d.x, d.y);  // 0 at the top
        const float sector = 2.0f * kPi / static_cast<float>(points);
        float a = std::fmod(angle + sector * 0.5f + 4.0f * kPi, sector) - sector * 0.5f;
        // The outline between the tip (a = 0) and the notch (a = sector / 2), as a straight edge.
        const Vec2 tip{0.0f, outer};
        const Vec2 notch{std::sin(sector * 0.5f) * inner, std::cos(sector * 0.5f) * inner};
        const Vec2 q{std::abs(std::sin(a)) * glm::length(d), std::cos(a) * glm::length(d)};
        const Vec2 edge = notch - tip;
        const Vec2 normal = glm::normalize(Vec2{edge.y, -edge.x});
        return glm::dot(q - tip, normal) * (glm::dot(normal, -tip) < 0.0f ? 1.0f : -1.0f);
    };
}

// A triangle with corners a, b, c counter-clockwise.
Shape Triangle(Vec2 a, Vec2 b, Vec2 c) {
    return [=](Vec2 p) {
        auto outside = [&](Vec2 u, Vec2 v) {
            const Vec2 e = v - u;
            return -(e.x * (p.y - u.y) - e.y * (p.x - u.x)) / glm::length(e);
        };
        return std::max({outside(a, b), outside(b, c), outside(c, a)});
    };
}

Shape Union(Shape a, Shape b) {
    return [=](Vec2 p) { return std::min(a(p), b(p)); };
}

Shape Subtract(Shape a, Shape b) {
    return [=](Vec2 p) { return std::max(a(p), -b(p)); };
}

Color Darker(Color c, float by) { return Color{c.r * by, c.g * by, c.b * by, c.a}; }

std::shared_ptr<engine::Sprite> DrawPortrait(Color skin, Color hair, Color shirt, Color backdrop);
std::shared_ptr<engine::Sprite> DrawBubble(Color fill);
std::shared_ptr<engine::Sprite> DrawStar(Color fill);
std::shared_ptr<engine::Sprite> DrawLock();
std::shared_ptr<engine::Sprite> DrawSticker(int index);
std::shared_ptr<engine::Sprite> DrawStamp(Color ink);
std::shared_ptr<engine::Sprite> DrawDisc(Color fill);
std::shared_ptr<engine::Sprite> DrawDesignCard(const DyeDesign& design, Color garment);

// Pictures are shared, read-only data: each is drawn once per run and handed to every scene that
// asks for the same one (scene builds stay fast, and the pre-load of the next level too).
std::string Key(const char* kind, std::initializer_list<Color> colors, int index = 0) {
    std::string key = kind;
    for (const Color& c : colors)
        for (float v : {c.r, c.g, c.b, c.a}) {
            key += ':';
            key += std::to_string(v);
        }
    return key + "#" + std::to_string(index);
}

std::shared_ptr<engine::Sprite> Remembered(const std::string& key,
                                           const std::function<std::shared_ptr<engine::Sprite>()>& draw) {
    static std::map<std::string, std::shared_ptr<engine::Sprite>> drawn;
    auto found = drawn.find(key);
    if (found != drawn.end()) return found->second;
    return drawn.emplace(key, draw()).first->second;
}

}  // namespace

std::shared_ptr<engine::Sprite> Portrait(Color skin, Color hair, Color shirt, Color backdrop) {
    return Remembered(Key("portrait", {skin, hair, shirt, backdrop}), [=] { return DrawPortrait(skin, hair, shirt, backdrop); });
}

std::shared_ptr<engine::Sprite> Bubble(Color fill) {
    return Remembered(Key("bubble", {fill}), [=] { return DrawBubble(fill); });
}

std::shared_ptr<engine::Sprite> Star(Color fill) {
    return Remembered(Key("star", {fill}), [=] { return DrawStar(fill); });
}

std::shared_ptr<engine::Sprite> Lock() {
    return Remembered("lock", [] { return DrawLock(); });
}

std::shared_ptr<engine::Sprite> Sticker(int index) {
    return Remembered(Key("sticker", {}, index), [=] { return DrawSticker(index); });
}

std::shared_ptr<engine::Sprite> Stamp(Color ink) {
    return Remembered(Key("stamp", {ink}), [=] { return DrawStamp(ink); });
}

std::shared_ptr<engine::Sprite> Disc(Color fill) {
    return Remembered(Key("disc", {fill}), [=] { return DrawDisc(fill); });
}

std::shared_ptr<engine::Sprite> DesignCard(const DyeDesign& design, Color garment) {
    std::string key = Key("design", {garment});
    for (const DI_Dye& band : design) key += Key(":", {band.dyeColor}) + std::to_string(band.dyeAmount);
    return Remembered(key, [&] { return DrawDesignCard(design, garment); });
}

namespace {

std::shared_ptr<engine::Sprite> DrawPortrait(Color skin, Color hair, Color shirt, Color backdrop) {
    Canvas c(128);
    c.Paint(Circle({64, 64}, 62), backdrop);
    c.Paint(Ellipse({64, 8}, {46, 34}), shirt);
    c.Paint(Box({64, 40}, {9, 10}, 3), Darker(skin, 0.9f));
    c.Paint(Ellipse({64, 70}, {28, 32}), skin);
    c.Paint(Subtract(Ellipse({64, 84}, {31, 24}), Ellipse({64, 72}, {26, 22})), hair);
    c.Paint(Circle({54, 70}, 3.5f), Color{0.15f, 0.12f, 0.12f, 1});
    c.Paint(Circle({74, 70}, 3.5f), Color{0.15f, 0.12f, 0.12f, 1});
    c.Paint(Subtract(Ellipse({64, 56}, {10, 6}), Ellipse({64, 60}, {11, 5})), Color{0.6f, 0.2f, 0.25f, 1});
    return c.Finish("portrait");
}

std::shared_ptr<engine::Sprite> DrawBubble(Color fill) {
    Canvas c(128);
    c.Paint(Union(Box({64, 72}, {58, 40}, 22), Triangle({14, 6}, {48, 40}, {24, 40})), fill);
    return c.Finish("bubble");
}

std::shared_ptr<engine::Sprite> DrawStar(Color fill) {
    Canvas c(128);
    c.Paint(StarShape({64, 60}, 60, 26, 5), Darker(fill, 0.8f));
    c.Paint(StarShape({64, 62}, 52, 22, 5), fill);
    return c.Finish("star");
}

std::shared_ptr<engine::Sprite> DrawLock() {
    Canvas c(128);
    const Color metal{0.95f, 0.75f, 0.2f, 1};
    c.Paint(Subtract(Box({64, 82}, {28, 30}, 26), Box({64, 82}, {16, 22}, 16)), Darker(metal, 0.85f));
    c.Paint(Box({64, 46}, {40, 32}, 10), metal);
    c.Paint(Union(Circle({64, 52}, 8), Box({64, 38}, {4, 10}, 2)), Color{0.35f, 0.25f, 0.1f, 1});
    return c.Finish("lock");
}

std::shared_ptr<engine::Sprite> DrawSticker(int index) {
    Canvas c(128);
    static const Color kInk[] = {{0.95f, 0.25f, 0.4f, 1}, {1.0f, 0.78f, 0.1f, 1}, {0.55f, 0.3f, 0.9f, 1},
                                 {0.2f, 0.75f, 0.45f, 1}, {0.2f, 0.6f, 0.95f, 1}, {1.0f, 0.5f, 0.15f, 1},
                                 {0.9f, 0.3f, 0.8f, 1},   {0.3f, 0.3f, 0.35f, 1}};
    const Color ink = kInk[((index % 8) + 8) % 8];
    c.Paint(Circle({64, 64}, 60), Color{1, 1, 1, 1});
    switch (((index % 4) + 4) % 4) {
        case 0:  // a heart
            c.Paint(Union(Union(Circle({48, 76}, 20), Circle({80, 76}, 20)), Triangle({64, 22}, {99, 70}, {29, 70})), ink);
            break;
        case 1: c.Paint(StarShape({64, 62}, 48, 20, 5), ink); break;  // a star
        case 2:                                                      // a flower
            for (int k = 0; k < 6; ++k) {
                const float a = static_cast<float>(k) * kPi / 3.0f;
                c.Paint(Circle({64 + 26 * std::cos(a), 64 + 26 * std::sin(a)}, 16), ink);
            }
            c.Paint(Circle({64, 64}, 14), Color{1.0f, 0.85f, 0.2f, 1});
            break;
        default:  // a smile
            c.Paint(Circle({64, 64}, 46), ink);
            c.Paint(Circle({48, 76}, 7), Color{1, 1, 1, 1});
            c.Paint(Circle({80, 76}, 7), Color{1, 1, 1, 1});
            c.Paint(Subtract(Circle({64, 58}, 24), Box({64, 70}, {30, 14}, 0)), Color{1, 1, 1, 1});
            break;
    }
    return c.Finish("sticker" + std::to_string(index));
}

std::shared_ptr<engine::Sprite> DrawStamp(Color ink) {
    Canvas c(128);
    c.Paint(Subtract(Circle({64, 64}, 60), Circle({64, 64}, 50)), ink);
    c.Paint(Subtract(Circle({64, 64}, 44), Circle({64, 64}, 40)), ink);
    return c.Finish("stamp");
}

std::shared_ptr<engine::Sprite> DrawDisc(Color fill) {
    Canvas c(64);
    c.Paint(Circle({32, 32}, 30), fill);
    return c.Finish("disc");
}

std::shared_ptr<engine::Sprite> DrawDesignCard(const DyeDesign& design, Color garment) {
    Canvas c(128);
    c.Paint(Box({64, 64}, {62, 62}, 14), Color{1, 1, 1, 0.92f});
    // The garment's silhouette: a body and two short sleeves, the hem at y = 12, the collar at 112.
    const Shape body = Union(Box({64, 62}, {30, 50}, 4), Box({64, 100}, {50, 12}, 6));
    c.Paint(body, garment);
    // Shallower bands are painted last, over the deeper ones: each reaches up from the hem to its
    // depth, the card spanning a depth of 8 from hem to collar.
    for (const DI_Dye& band : design) {
        const float top = 12.0f + std::clamp(band.dyeAmount / 8.0f, 0.0f, 1.0f) * 100.0f;
        c.Paint([=](Vec2 p) { return std::max(body(p), p.y - top); }, band.dyeColor);
    }
    return c.Finish("designCard");
}

}  // namespace
}  // namespace hudart
