// Pictures the benchmarks share.
#pragma once

#include <cmath>
#include <memory>

#include "platform/render/Texture.h"

namespace bench {

// A garment seen flat: a body with wavy sides, two sleeves and a neck hole, on clear pixels (what
// the cutting stage's camera picture of a garment looks like to the outline tracer).
inline std::shared_ptr<engine::Texture> GarmentPicture(int w, int h) {
    auto tex = std::make_shared<engine::Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (x - w * 0.5f) / (w * 0.4f), v = (y - h * 0.5f) / (h * 0.45f);
            const bool body = std::fabs(u) < 0.7f + 0.1f * std::sin(v * 5.0f) && std::fabs(v) < 0.9f;
            const bool sleeve = v > 0.3f && v < 0.7f && std::fabs(u) < 1.15f - 0.3f * (v - 0.3f);
            const bool neck = std::hypot(u, v - 0.95f) < 0.25f;
            if ((body || sleeve) && !neck) tex->At(x, y) = {200, 40, 90, 255};
        }
    return tex;
}

}  // namespace bench
