// PNG files of textures, through stb_image_write.
#include <algorithm>
#include <vector>

#include "platform/core/Log.h"
#include "platform/gfx/Renderer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <fstream>

namespace engine {
namespace {

// The encoder's write callback: `context` must be the byte vector given to stbi_write_png_to_func.
// It appends, so output delivered in several pieces stays in order.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// Encodes in memory first, so an encoding failure touches no file. The bytes then go to a ".tmp"
// file beside the target, which is renamed over it, so the target is not opened for writing here.
bool WritePng(const Texture& texture, const std::filesystem::path& file) {
    const int w = texture.width(), h = texture.height();
    // Textures keep row 0 at the bottom; image files start at the top.
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<unsigned char> rows(row * static_cast<size_t>(h));
    const auto* src = reinterpret_cast<const unsigned char*>(texture.data());
    // With h = 3, output row 0 is copied from source row 2 and row 2 from row 0.
    for (int y = 0; y < h; ++y) std::copy_n(src + static_cast<size_t>(h - 1 - y) * row, row, rows.data() + static_cast<size_t>(y) * row);
    std::vector<unsigned char> png;
    // Only a starting guess of one byte per pixel; the vector grows if the PNG is larger.
    png.reserve(static_cast<size_t>(w) * h);
    if (!stbi_write_png_to_func(Append, &png, w, h, 4, rows.data(), static_cast<int>(row)) || png.empty()) {
        LogError("gfx", "could not encode a " + std::to_string(w) + "x" + std::to_string(h) + " PNG");
        return false;
    }
    const auto temporary = file.string() + ".tmp";
    {
        // The stream lives in its own scope so that it is flushed and closed before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (!out) {
            LogError("gfx", "could not write the picture to '" + file.string() + "'");
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        LogError("gfx", "could not write the picture to '" + file.string() + "': " + ec.message());
        // Must follow the log line, because remove overwrites `ec` and the reason for the failed
        // rename would be lost.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace engine
