/*
 * Makes render targets and copies pixel blocks between textures. Sizes are checked while the
 * members are being initialised, so the colour texture is made exactly as large as the target.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace engine {

namespace {
int AtLeastOne(int value, const char* what) {
    if (value >= 1) return value;
    LogWarning("render", std::string("a render texture ") + what + " of " + std::to_string(value) +
                             " pixels was raised to 1");
    return 1;
}
}  // namespace

// texture_ is declared last in the class, so width_ and height_ already hold the raised sizes when
// it is built from them.
RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(AtLeastOne(width, "width")), height_(AtLeastOne(height, "height")),
      depthBits_(std::max(0, depthBits)), texture_(std::make_shared<Texture>(width_, height_)) {
    texture_->name = "RenderTexture";
}

void CopyPixels(const Texture& source, const PixelRect& rect, Texture& destination, int dx, int dy) {
    const int sx = static_cast<int>(std::lround(rect.x)), sy = static_cast<int>(std::lround(rect.y));
    const int w = static_cast<int>(std::lround(rect.width)), h = static_cast<int>(std::lround(rect.height));
    // Clip the source rectangle to both textures at once, moving the destination with it.
    const int x0 = std::max({0, sx, sx - dx}), y0 = std::max({0, sy, sy - dy});
    // With a rectangle at x 5 and dx -2, x0 is 7, which lands on destination column 0. When
    // nothing overlaps, x1 is not above x0 and the loops copy nothing.
    const int x1 = std::min({sx + w, source.width(), destination.width() - dx + sx});
    const int y1 = std::min({sy + h, source.height(), destination.height() - dy + sy});
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) destination.At(x - sx + dx, y - sy + dy) = source.At(x, y);
    destination.MarkChanged();
}

}  // namespace engine
