/*
 * Turns a rectangle of a texture into a flat mesh in local units. Create settles the texture,
 * pivot, scale and rectangle first, because the conversions between pixels and local units read
 * them. BuildShape then makes a mask from alpha, traces and simplifies its outlines, and hands
 * them to AddGeometry, which sorts outer loops from holes, triangulates them and fills the vertex,
 * index and uv arrays. UseRectangle feeds the same last step with four corners when no tracing is
 * needed or the traced shape is too large.
 */
#include "platform/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace engine {

namespace {

std::string Describe(const PixelRect& r) {
    std::string text = "(";
    text += std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
            std::to_string(r.height) + ")";
    return text;
}

// The part of `rect` inside a texture of w x h pixels; the whole texture when nothing is left.
PixelRect InsideTexture(const PixelRect& rect, int w, int h) {
    PixelRect cut;
    cut.x = Clamp(rect.x, 0.0f, static_cast<float>(w));
    cut.y = Clamp(rect.y, 0.0f, static_cast<float>(h));
    cut.width = Clamp(rect.xMax(), 0.0f, static_cast<float>(w)) - cut.x;
    cut.height = Clamp(rect.yMax(), 0.0f, static_cast<float>(h)) - cut.y;
    // A rectangle from x -10 and 30 wide is cut to 0 and 20 wide; one wholly outside has no size
    // left and takes the whole texture. The negated test also sends NaN sizes there.
    if (!(cut.width > 0.0f && cut.height > 0.0f)) return {0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)};
    return cut;
}

bool SameRect(const PixelRect& a, const PixelRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const PixelRect& rect, const Vec2& pivot,
                                       float pixelsPerUnit, const SpriteShapeSettings& settings) {
    // The constructor is private, which std::make_shared cannot reach, hence the plain new.
    std::shared_ptr<Sprite> sprite(new Sprite());
    sprite->texture_ = std::move(texture);
    sprite->pivot_ = {std::isfinite(pivot.x) ? pivot.x : 0.5f, std::isfinite(pivot.y) ? pivot.y : 0.5f};
    sprite->pixelsPerUnit_ = pixelsPerUnit;
    // Written as a negated comparison so that NaN fails it too; infinity needs the second test.
    // TextureToLocal divides by this value.
    if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit)) {
        LogWarning("sprite", "pixels per unit of " + std::to_string(pixelsPerUnit) + " is not positive; 100 is used");
        sprite->pixelsPerUnit_ = 100.0f;
    }
    if (!sprite->texture_) {
        LogWarning("sprite", "a sprite was made without a texture; it has the rectangle's shape and no picture");
        sprite->rect_ = rect;
        sprite->rect_.width = std::max(rect.width, 1.0f);
        sprite->rect_.height = std::max(rect.height, 1.0f);
        sprite->UseRectangle();
        return sprite;
    }
    sprite->name = sprite->texture_->name;
    sprite->rect_ = InsideTexture(rect, sprite->texture_->width(), sprite->texture_->height());
    if (!SameRect(sprite->rect_, rect))
        LogWarning("sprite", "the rectangle " + Describe(rect) + " does not lie inside the texture '" +
                                 sprite->texture_->name + "'; " + Describe(sprite->rect_) + " is used");
    sprite->BuildShape(settings);
    return sprite;
}

Bounds Sprite::bounds() const {
    const Vec2 lo = TextureToLocal({rect_.x, rect_.y}), hi = TextureToLocal({rect_.xMax(), rect_.yMax()});
    return Bounds::FromMinMax(Vec3(lo, 0.0f), Vec3(hi, 0.0f));
}

// For a rectangle at x 20, 100 wide, with pivot 0.5, the origin is pixel 70; at 100 pixels per
// unit, pixel 120 becomes 0.5.
Vec2 Sprite::TextureToLocal(const Vec2& texturePixel) const {
    const Vec2 origin{rect_.x + pivot_.x * rect_.width, rect_.y + pivot_.y * rect_.height};
    return (texturePixel - origin) / pixelsPerUnit_;
}

Vec2 Sprite::LocalToTexture(const Vec2& local) const {
    const Vec2 origin{rect_.x + pivot_.x * rect_.width, rect_.y + pivot_.y * rect_.height};
    return local * pixelsPerUnit_ + origin;
}

void Sprite::BuildShape(const SpriteShapeSettings& settings) {
    const Texture& tex = *texture_;
    // Fractional edges grow outwards to whole pixels: x 2.5 with width 3 covers pixels 2 to 5, so
    // w is 4.
    const int x0 = static_cast<int>(std::floor(rect_.x)), y0 = static_cast<int>(std::floor(rect_.y));
    const int x1 = std::min(tex.width(), static_cast<int>(std::ceil(rect_.xMax())));
    const int y1 = std::min(tex.height(), static_cast<int>(std::ceil(rect_.yMax())));
    const int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
    // Alpha above the threshold, compared in bytes: a > threshold * 255.
    const float limit = Clamp01(settings.alphaThreshold) * 255.0f;
    std::vector<uint8_t> mask(static_cast<size_t>(w) * h);
    size_t opaque = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // At a threshold of 0.5 the limit is 127.5, so alpha 127 is out and 128 is in. At 1
            // even alpha 255 is out.
            const bool in = static_cast<float>(tex.At(x0 + x, y0 + y).a) > limit;
            mask[static_cast<size_t>(y) * w + x] = in ? 1 : 0;
            opaque += in ? 1 : 0;
        }
    // Uses rect_ itself, which keeps fractional edges that the whole-pixel mask would lose.
    if (opaque == mask.size()) return UseRectangle();
    std::vector<Polygon2> loops;
    for (Polygon2& traced : TraceMaskOutlines(mask.data(), w, h)) {
        Polygon2 loop = SimplifyLoop(traced, settings.tolerancePixels);
        // Holes have negative area, hence the absolute value; a hole dropped here is filled in.
        // The test must come before the conversion below, while the area is still in square
        // pixels.
        if (loop.size() < 3 || std::fabs(SignedArea(loop)) < settings.minimumIslandPixels) continue;
        // Mask coordinates start at (x0, y0), so that corner is added back first. The scale is
        // positive, so each loop keeps its winding, which AddGeometry relies on.
        for (Vec2& p : loop) p = TextureToLocal(p + Vec2(static_cast<float>(x0), static_cast<float>(y0)));
        loops.push_back(std::move(loop));
    }
    AddGeometry(loops);
}

void Sprite::UseRectangle() {
    const float x = rect_.x, y = rect_.y, X = rect_.xMax(), Y = rect_.yMax();
    // Counter-clockwise from the lower left, so that AddGeometry takes it for an outer loop.
    Polygon2 loop{TextureToLocal({x, y}), TextureToLocal({X, y}), TextureToLocal({X, Y}), TextureToLocal({x, Y})};
    AddGeometry({loop});
}

// Replaces the whole shape. Vertices must be appended in the order TriangulateRegion numbers them:
// the outer loop, its holes in turn, then the added points.
void Sprite::AddGeometry(const std::vector<Polygon2>& loops) {
    outlines_ = loops;
    vertices_.clear();
    triangles_.clear();
    std::vector<const Polygon2*> outers, holes;
    for (const Polygon2& loop : loops) (SignedArea(loop) > 0.0f ? outers : holes).push_back(&loop);
    // Each hole belongs to the smallest outer loop around it.
    std::vector<std::vector<Polygon2>> holesOf(outers.size());
    for (const Polygon2* hole : holes) {
        size_t owner = outers.size();
        float ownerArea = std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < outers.size(); ++i)
            if (float a = SignedArea(*outers[i]); a < ownerArea && ContainsPoint(*outers[i], (*hole)[0]))
                owner = i, ownerArea = a;
        // A hole with no outer loop around it is left out of the triangles but stays in outlines_.
        if (owner < outers.size()) holesOf[owner].push_back(*hole);
    }
    std::vector<uint32_t> indices;
    auto toDouble = [](const Polygon2& loop) {
        Loop2d out;
        for (const Vec2& p : loop) out.push_back(DVec2(p));
        return out;
    };
    for (size_t i = 0; i < outers.size(); ++i) {
        // Each region's indices start at 0 and are shifted past the vertices already stored: after
        // a region of 4 outer and 3 hole points, index 2 becomes 9.
        const auto base = static_cast<uint32_t>(vertices_.size());
        Region2 region{toDouble(*outers[i]), {}};
        for (const Polygon2& hole : holesOf[i]) region.holes.push_back(toDouble(hole));
        const Triangulation cover = TriangulateRegion(region);
        for (uint32_t index : cover.triangles) indices.push_back(base + index);
        vertices_.insert(vertices_.end(), outers[i]->begin(), outers[i]->end());
        for (const Polygon2& hole : holesOf[i]) vertices_.insert(vertices_.end(), hole.begin(), hole.end());
        for (const DVec2& p : cover.addedPoints) vertices_.push_back(Vec2(p));
    }
    // Checked while the indices are still 32-bit, since the assignment below would cut larger ones
    // short. UseRectangle calls back into this method with four points, replacing the outlines and
    // vertices gathered so far.
    if (vertices_.size() > std::numeric_limits<uint16_t>::max()) {
        LogWarning("sprite", "the outline of '" + name + "' needs " + std::to_string(vertices_.size()) +
                                 " points, more than 16-bit indices reach; the rectangle is used");
        return UseRectangle();
    }
    triangles_.assign(indices.begin(), indices.end());
    uv_.clear();
    // Dividing by the texture's size gives fractions of the whole texture, not of the rectangle:
    // pixel 50 of 200 has u 0.25. Without a texture, the rectangle's far corner stands for 1.
    const Vec2 size = texture_ ? Vec2(static_cast<float>(texture_->width()), static_cast<float>(texture_->height()))
                               : Vec2(rect_.xMax(), rect_.yMax());
    for (const Vec2& v : vertices_) uv_.push_back(LocalToTexture(v) / size);
}

// Mirroring leaves the box's size alone and only moves its centre: with the pivot at the left edge
// of a sprite 1 unit wide, flipX takes the centre from 0.5 to -0.5.
Bounds SpriteRenderer::bounds() const {
    if (!sprite) return {transform().position(), Vec3(0.0f)};
    Bounds local = sprite->bounds();
    // Flipping mirrors about the pivot, the local origin.
    if (flipX) local.center.x = -local.center.x;
    if (flipY) local.center.y = -local.center.y;
    return TransformBounds(local, transform().LocalToWorld());
}

}  // namespace engine
