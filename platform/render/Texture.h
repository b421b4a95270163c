// Textures: RGBA8 pixels in rows from the bottom (row 0 is v = 0), read and written by pixel.
//
// A texture is shared data (std::shared_ptr<Texture>). Writes bump its version, so the renderer
// knows to upload it again; a painter that writes many pixels marks it once (MarkChanged).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

class Texture {
public:
    Texture(int width, int height, Color fill = Color::Clear());

    std::string name;
    int width() const { return width_; }
    int height() const { return height_; }

    // Out-of-range coordinates are clamped to the edge.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    // Bilinear sample at UV (0..1), clamped.
    Color GetPixelBilinear(float u, float v) const;
    void Fill(const Color& c);

    Rgba8* data() { return pixels_.data(); }
    const Rgba8* data() const { return pixels_.data(); }
    Rgba8& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Rgba8& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    uint64_t version() const { return version_; }
    void MarkChanged() { ++version_; }

    static Rgba8 ToRgba8(const Color& c);
    static Color ToColor(const Rgba8& p);

private:
    int width_, height_;
    std::vector<Rgba8> pixels_;
    uint64_t version_ = 0;
};

}  // namespace engine
