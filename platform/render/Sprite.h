// Sprites: a rectangle of a texture shown as a flat shape, and the renderer that shows one.
//
// A sprite is shared, read-only data (std::shared_ptr<Sprite>) made by `Sprite::Create`. Its local
// space is in world units: a pixel of the texture is 1 / pixelsPerUnit units wide, and the pivot
// (0..1 over the rectangle; (0.5, 0.5) is the centre) sits at the local origin. The sprite lies
// in the x-y plane and faces -z, towards a camera that looks along +z.
//
// Its shape is traced once, when it is made, from the pixels whose alpha is above the threshold:
// `outlines` are the traced loops (outer ones counter-clockwise, holes clockwise), `vertices`,
// `uv` and `triangles` their triangulation (16-bit indices, triangles clockwise as seen from the
// front). A fully opaque rectangle is the rectangle itself; a fully transparent one has no shape.
// Later writes to the texture show in the picture but do not change the shape.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"
#include "platform/render/Polygon.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Texture.h"

namespace engine {

struct SpriteShapeSettings {
    float alphaThreshold = 0.5f;   // a pixel is part of the shape when its alpha is above this
    float tolerancePixels = 1.0f;  // how far the simplified outline may stray from the traced one
    float minimumIslandPixels = 4.0f;  // loops enclosing less than this are specks, not shape
};

class Sprite {
public:
    // A sprite over `rect` (pixels, origin bottom-left) of `texture`. A rectangle reaching outside
    // the texture is cut to it, a pixelsPerUnit that is not positive becomes 100, and a missing
    // texture gives a sprite with the rectangle's shape and no picture; each with a log line.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const PixelRect& rect,
                                          const Vec2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                          const SpriteShapeSettings& settings = {});

    std::string name;

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const PixelRect& rect() const { return rect_; }
    Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The rectangle in local units.
    Bounds bounds() const;

    const std::vector<Polygon2>& outlines() const { return outlines_; }
    const std::vector<Vec2>& vertices() const { return vertices_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    const std::vector<uint16_t>& triangles() const { return triangles_; }

    // Local units <-> pixels of the texture.
    Vec2 TextureToLocal(const Vec2& texturePixel) const;
    Vec2 LocalToTexture(const Vec2& local) const;

private:
    Sprite() = default;
    void BuildShape(const SpriteShapeSettings& settings);
    void UseRectangle();
    void AddGeometry(const std::vector<Polygon2>& loops);

    std::shared_ptr<Texture> texture_;
    PixelRect rect_;
    Vec2 pivot_{0.5f};
    float pixelsPerUnit_ = 100.0f;
    std::vector<Polygon2> outlines_;
    std::vector<Vec2> vertices_;
    std::vector<Vec2> uv_;
    std::vector<uint16_t> triangles_;
};

// Shows a sprite at its object's placement, tinted by `color` (multiplied with the picture),
// mirrored about the pivot by flipX / flipY. Sprites draw after opaque geometry in increasing
// sortingOrder, then farther first.
class SpriteRenderer final : public Renderer {
    ENGINE_COMPONENT(SpriteRenderer)
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;

    // The sprite's rectangle placed in the world (an axis-aligned box around it); empty bounds at
    // the object's position when there is no sprite.
    Bounds bounds() const;
};

}  // namespace engine
