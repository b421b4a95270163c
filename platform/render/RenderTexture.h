// Render targets: what a camera draws into instead of the screen.
//
// A `RenderTexture` has a size in pixels, a depth-buffer precision, and the colour texture that
// the renderer fills when it reads the target back after drawing (row 0 at the bottom, as every
// texture). It is shared data (std::shared_ptr<RenderTexture>): a camera points at it through
// `Camera::targetTexture`, the renderer keeps its GPU side keyed on it, and it lives as long as
// someone holds it.
#pragma once

#include <memory>

#include "platform/render/RenderTypes.h"
#include "platform/render/Texture.h"

namespace engine {

class RenderTexture {
public:
    // Sizes below one pixel are raised to one (with a log line).
    RenderTexture(int width, int height, int depthBits = 24);

    int width() const { return width_; }
    int height() const { return height_; }
    int depthBits() const { return depthBits_; }
    float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }

    // The colour the renderer read back; as large as the target.
    const std::shared_ptr<Texture>& texture() const { return texture_; }

private:
    int width_, height_, depthBits_;
    std::shared_ptr<Texture> texture_;
};

// Copies the pixels of `source` inside `rect` into `destination` with the rectangle's lower-left
// corner at (dx, dy), as a read-back of the active target into a texture does. Parts outside
// either texture are skipped. Marks the destination changed once.
void CopyPixels(const Texture& source, const PixelRect& rect, Texture& destination, int dx, int dy);

}  // namespace engine
