/*
 * Draws the small pictures of the HUD in code and keeps them for reuse. Each public function makes
 * a text key from its arguments and passes it to Remembered with a drawing function, which runs
 * only if that key hasn't been seen. The Draw functions paint shapes on a square canvas from back
 * to front, y pointing up, so later shapes cover earlier ones. Anything that changes a picture has
 * to be part of its key, or a caller would be given another's picture.
 */
#include "scenes/HudArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "platform/render/Texture.h"
#include "scenes/art/Shapes.h"

namespace hudart {
namespace {

using engine::Color;
using engine::Vec2;

using art::Canvas;
using art::Circle;
using art::Ellipse;
using art::RoundedBox;
using art::Shape;
using art::Subtract;
using art::Triangle;
using art::Union;

// Scales the colour and leaves the alpha alone, so a shaded part is as opaque as the colour it
// came from.
Color Darker(Color c, float by) { return Color{c.r * by, c.g * by, c.b * by, c.a}; }

// Declared ahead because the public functions call them; the bodies come in the second unnamed
// namespace, which is the same one.
std::shared_ptr<engine::Sprite> DrawPortrait(Color skin, Color hair, Color shirt, Color backdrop);
std::shared_ptr<engine::Sprite> DrawBubble(Color fill);
std::shared_ptr<engine::Sprite> DrawStar(Color fill);
std::shared_ptr<engine::Sprite> DrawLock();
std::shared_ptr<engine::Sprite> DrawSticker(int index);
std::shared_ptr<engine::Sprite> DrawStamp(Color ink);
std::shared_ptr<engine::Sprite> DrawDisc(Color fill);
std::shared_ptr<engine::Sprite> DrawDesignCard(const DyeDesign& design, Color garment, bool dress);

// Pictures are shared, read-only data: each is drawn once per run and handed to every scene that
// asks for the same one (scene builds stay fast, and the pre-load of the next level too).
std::string Key(const char* kind, std::initializer_list<Color> colors, int index = 0) {
    // Joins the kind, each colour's four parts and the index. A star in (1, 0.85, 0.2, 1) gives
    // "star:1.000000:0.850000:0.200000:1.000000#0". Colours that agree to six decimals share a
    // picture.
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
    // Entries aren't removed, so a picture stays alive until the program ends even when no scene
    // uses it.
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
    // The key holds the index as given, before DrawSticker wraps it, so 3 and 11 look the same but
    // are kept as two entries.
    return Remembered(Key("sticker", {}, index), [=] { return DrawSticker(index); });
}

std::shared_ptr<engine::Sprite> Stamp(Color ink) {
    return Remembered(Key("stamp", {ink}), [=] { return DrawStamp(ink); });
}

std::shared_ptr<engine::Sprite> Disc(Color fill) {
    return Remembered(Key("disc", {fill}), [=] { return DrawDisc(fill); });
}

std::shared_ptr<engine::Sprite> DesignCard(const DyeDesign& design, Color garment, bool dress) {
    // The garment's kind and colour come first, then each band's colour and depth in order. Order
    // counts, since the bands are painted over one another.
    std::string key = Key(dress ? "dressDesign" : "design", {garment});
    for (const DI_Dye& band : design) key += Key(":", {band.dyeColor}) + std::to_string(band.dyeAmount);
    // Capturing by reference is enough here, as Remembered calls the function before it returns,
    // if at all.
    return Remembered(key, [&] { return DrawDesignCard(design, garment, dress); });
}

namespace {

std::shared_ptr<engine::Sprite> DrawPortrait(Color skin, Color hair, Color shirt, Color backdrop) {
    Canvas c(128);
    c.Paint(Circle({64, 64}, 62), backdrop);
    c.Paint(Ellipse({64, 8}, {46, 34}), shirt);
    c.Paint(RoundedBox({64, 40}, {9, 10}, 3), Darker(skin, 0.9f));
    c.Paint(Ellipse({64, 70}, {28, 32}), skin);
    // Cutting a lower ellipse out of the hair's leaves a cap over the forehead, about y = 94 to
    // 108 at the middle, narrowing down the sides.
    c.Paint(Subtract(Ellipse({64, 84}, {31, 24}), Ellipse({64, 72}, {26, 22})), hair);
    c.Paint(Circle({54, 70}, 3.5f), Color{0.15f, 0.12f, 0.12f, 1});
    c.Paint(Circle({74, 70}, 3.5f), Color{0.15f, 0.12f, 0.12f, 1});
    // The same trick makes the smile: the upper part of the ellipse is cut away, leaving y = 50 to
    // 55 at the centre with the corners turned up.
    c.Paint(Subtract(Ellipse({64, 56}, {10, 6}), Ellipse({64, 60}, {11, 5})), Color{0.6f, 0.2f, 0.25f, 1});
    return c.Finish("portrait");
}

std::shared_ptr<engine::Sprite> DrawBubble(Color fill) {
    Canvas c(128);
    // The tail's upper edge at y = 40 lies inside the box, whose bottom is at 32, so the two join
    // without a seam.
    c.Paint(Union(RoundedBox({64, 72}, {58, 40}, 22), Triangle({14, 6}, {48, 40}, {24, 40})), fill);
    return c.Finish("bubble");
}

std::shared_ptr<engine::Sprite> DrawStar(Color fill) {
    Canvas c(128);
    // A larger, darker star beneath gives the rim; the bright one sits 2 higher, which makes the
    // rim thicker below, like a shadow.
    c.Paint(art::PolygonStar({64, 60}, 60, 26, 5), Darker(fill, 0.8f));
    c.Paint(art::PolygonStar({64, 62}, 52, 22, 5), fill);
    return c.Finish("star");
}

std::shared_ptr<engine::Sprite> DrawLock() {
    Canvas c(128);
    const Color metal{0.95f, 0.75f, 0.2f, 1};
    // The shackle is a full ring from y = 52 to 112. The body, painted next up to y = 78, hides
    // its lower part and leaves an arch.
    c.Paint(Subtract(RoundedBox({64, 82}, {28, 30}, 26), RoundedBox({64, 82}, {16, 22}, 16)), Darker(metal, 0.85f));
    c.Paint(RoundedBox({64, 46}, {40, 32}, 10), metal);
    c.Paint(Union(Circle({64, 52}, 8), RoundedBox({64, 38}, {4, 10}, 2)), Color{0.35f, 0.25f, 0.1f, 1});
    return c.Finish("lock");
}

// The sticker's own figure in its ink on a white disc: the same shape its stamper prints.
std::shared_ptr<engine::Sprite> DrawSticker(int index) {
    Canvas c(128);
    // Wraps any index into 0 to 7, negative ones too: 11 gives 3, and -1 gives (-1 + 8) % 8 = 7.
    const art::Design& design = art::StickerDesigns()[static_cast<size_t>(((index % 8) + 8) % 8)];
    c.Paint(Circle({64, 64}, 60), Color{1, 1, 1, 1});
    c.Paint(art::Placed(design.shape, {64, 64}, 60.0f * art::kStickerIconScale), design.ink);
    return c.Finish(std::string("sticker").append(design.name));
}

std::shared_ptr<engine::Sprite> DrawStamp(Color ink) {
    Canvas c(128);
    // Two rings, 50 to 60 and 40 to 44 from the centre; the space between and inside them is left
    // unpainted.
    c.Paint(Subtract(Circle({64, 64}, 60), Circle({64, 64}, 50)), ink);
    c.Paint(Subtract(Circle({64, 64}, 44), Circle({64, 64}, 40)), ink);
    return c.Finish("stamp");
}

std::shared_ptr<engine::Sprite> DrawDisc(Color fill) {
    Canvas c(64);
    c.Paint(Circle({32, 32}, 30), fill);
    return c.Finish("disc");
}

// The card's garment, the hem at y = 12 and the top at 112: a T-shirt's body and two short
// sleeves, or a dress's bodice on straps over a flared skirt.
Shape CardSilhouette(bool dress) {
    if (!dress) return Union(RoundedBox({64, 62}, {30, 50}, 4), RoundedBox({64, 100}, {50, 12}, 6));
    // Two triangles make the flared skirt, 76 wide at the hem and 36 at y = 74. The bodice starts
    // at y = 70 and the straps at 96, each overlapping the part below so no gap shows.
    const Shape skirt = Union(Triangle({26, 12}, {102, 12}, {82, 74}), Triangle({26, 12}, {82, 74}, {46, 74}));
    const Shape bodice = RoundedBox({64, 86}, {20, 16}, 4);
    const Shape straps = Union(RoundedBox({50, 104}, {3, 8}, 2), RoundedBox({78, 104}, {3, 8}, 2));
    return Union(Union(skirt, bodice), straps);
}

std::shared_ptr<engine::Sprite> DrawDesignCard(const DyeDesign& design, Color garment, bool dress) {
    Canvas c(128);
    c.Paint(RoundedBox({64, 64}, {62, 62}, 14), Color{1, 1, 1, 0.92f});
    const Shape body = CardSilhouette(dress);
    c.Paint(body, garment);
    // Shallower bands are painted last, over the deeper ones: each reaches up from the hem to its
    // depth, the card spanning a depth of 8 from hem to collar.
    for (const DI_Dye& band : design) {
        // Depth 2 reaches y = 12 + 0.25 * 100 = 37, and 8 or more stops at the collar, y = 112.
        // The loop doesn't sort, so the design must list its deepest band first: with 2 before 6,
        // the second would hide the first.
        const float top = 12.0f + std::clamp(band.dyeAmount / 8.0f, 0.0f, 1.0f) * 100.0f;
        // A shape is a function that is negative inside, so the larger of the two values keeps
        // only what is both in the garment and below `top`.
        c.Paint([=](Vec2 p) { return std::max(body(p), p.y - top); }, band.dyeColor);
    }
    return c.Finish("designCard");
}

}  // namespace
}  // namespace hudart
