// The game's drawn shapes, each in one place: the stickers the stampers print and the palette
// shows, the stencils' cut-outs and prints, the particle pictures and the interface's icons all
// draw from here, so an icon always shows what its tool prints.
//
// A shape is a signed distance from a point to its outline in the shape's own frame (x right,
// y up), negative inside. The figures (stars, hearts, flowers...) are in a frame whose unit is the
// figure's own size: a sticker fills [-1, 1]^2, a stencil's cut is given in the sheet's world
// units. Pictures are made by rasterising shapes: `Coverage` turns a distance into a texel's share.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace art {

using engine::Color;
using engine::Vec2;

using Shape = std::function<float(Vec2)>;

// Primitives.
Shape Circle(Vec2 centre, float radius);
Shape RoundedBox(Vec2 centre, Vec2 half, float corner);
Shape Ellipse(Vec2 centre, Vec2 radii);
Shape Triangle(Vec2 a, Vec2 b, Vec2 c);  // corners counter-clockwise
// A star of straight edges (the interface's stars): `outer` to the tips, `inner` to the notches.
Shape PolygonStar(Vec2 centre, float outer, float inner, int points);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);  // a without b
Shape Intersect(Shape a, Shape b);
// `shape` (given in its own frame) drawn with its origin at `centre`, `scale` frame units per unit.
Shape Placed(Shape shape, Vec2 centre, float scale);

// The figures, centred on the origin.
// Five soft points: `outer` to the tips, `inner` between them, curving in between.
Shape SoftStar(float outer, float inner);
// The heart curve (x^2 + y^2 - 1)^3 = x^2 y^3 over a frame of `size`, lifted by `lift`, fuller
// by `fullness`; `gain` turns its value into a distance at the edge.
Shape Heart(float size, float lift, float fullness, float gain);
// Five round petals round a core of radius `core`, reaching `petal` further.
Shape Flower(float core, float petal);
// A lightning bolt: two slanted bars `halfWidth` wide, `offset` apart, `height` tall each.
Shape Bolt(float offset, float halfWidth, float height);
Shape Diamond(float radius);
Shape Ring(float outer, float inner);
// A splash: a disc with a wobbling rim.
Shape Splash();

// A texel's share of a shape from its distance, over an edge 1 / sharpness frame units wide.
inline float Coverage(float distance, float sharpness) {
    const float c = 0.5f - distance * sharpness;
    return c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
}

// A square picture of `size` texels of `shape` (unit frame over [-1, 1]^2) in `color`.
std::shared_ptr<engine::Texture> Picture(const std::string& name, int size, const Color& color, const Shape& shape,
                                         float sharpness = 24.0f);

// A design the player picks: a figure in its ink.
struct Design {
    const char* name;
    Shape shape;  // unit frame, within [-1, 1]^2
    Color ink;
};

// The sticker designs, in sticker-slot order: the stamper of slot i prints design i and the
// palette's slot i shows it.
const std::array<Design, 8>& StickerDesigns();
// The stickers' prints: design `slot` at the stampers' resolution.
std::shared_ptr<engine::Texture> StickerPrint(int slot);
// How large a sticker's figure is drawn inside its round palette icon (icon radii per figure unit).
inline constexpr float kStickerIconScale = 0.75f;

// The stencils' cut-outs, in the sheet's world units from its middle.
struct StencilCut {
    const char* name;
    Shape shape;
};
const std::array<StencilCut, 4>& StencilCuts();

// A square canvas of pixels on which shapes (in pixel units, origin at the bottom left) are
// painted over each other, antialiased by one pixel.
class Canvas {
public:
    explicit Canvas(int size);
    void Paint(const Shape& shape, Color color);
    std::shared_ptr<engine::Sprite> Finish(const std::string& name);
    int size() const { return size_; }

private:
    std::shared_ptr<engine::Texture> texture_;
    int size_;
};

}  // namespace art
