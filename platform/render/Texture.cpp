/*
 * Holds pixels as 8-bit channels and converts them to and from float colours on access. Reads
 * clamp coordinates to the edge, while SetPixel ignores those outside; SetPixel and Fill raise
 * version_ after writing, so a change can be noticed.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

Texture::Texture(int width, int height, Color fill)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * height_, ToRgba8(fill)) {}

Rgba8 Texture::ToRgba8(const Color& c) {
    // Rounds to the nearest step instead of truncating: 0.5 gives 127.5, stored as 128.
    auto q = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

Color Texture::ToColor(const Rgba8& p) { return {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f}; }

Color Texture::GetPixel(int x, int y) const {
    return ToColor(At(std::clamp(x, 0, width_ - 1), std::clamp(y, 0, height_ - 1)));
}

void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    At(x, y) = ToRgba8(c);
    ++version_;
}

Color Texture::GetPixelBilinear(float u, float v) const {
    // Pixel centres lie at half positions, hence the 0.5: u 0.5 across 4 pixels gives 1.5, midway
    // between pixels 1 and 2. At u 0, x0 is -1 and GetPixel clamps it.
    float fx = Clamp01(u) * width_ - 0.5f, fy = Clamp01(v) * height_ - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color a = Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color b = Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Lerp(a, b, ty);
}

void Texture::Fill(const Color& c) {
    std::fill(pixels_.begin(), pixels_.end(), ToRgba8(c));
    ++version_;
}

}  // namespace engine
