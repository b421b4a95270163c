#include "dyeshop/DI_Dye.h"

#include <cmath>
#include <cstdint>
#include <cstring>

size_t NearestBand(const DyeDesign& designated, float depth) {
    size_t best = 0;
    float bestDistance = designated.empty() ? 0.0f : std::fabs(designated[0].dyeAmount - depth);
    for (size_t i = 1; i < designated.size(); ++i) {
        float distance = std::fabs(designated[i].dyeAmount - depth);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void RegisterDye(const DyeDesign& designated, DyeDesign& used, float depth, const engine::Color& color) {
    if (designated.empty()) return;
    size_t band = NearestBand(designated, depth);
    if (band >= used.size()) return;
    DI_Dye& u = used[band];
    if (!engine::ColorsEqual(u.dyeColor, color) || depth > u.dyeAmount) {
        u.dyeColor = color;
        u.dyeAmount = depth;
    }
}

float ValidateMatch(const DyeDesign& designated, const DyeDesign& used) {
    if (designated.empty()) return 0.0f;
    float sum = 0.0f;
    for (size_t i = 0; i < designated.size() && i < used.size(); ++i) {
        const DI_Dye& u = used[i];
        const DI_Dye& g = designated[i];
        if (u.dyeAmount == 0.0f || !engine::ColorsEqual(u.dyeColor, g.dyeColor)) continue;
        float e = g.dyeAmount - u.dyeAmount;
        e = i == 0 ? engine::Clamp(e, 0.0f, 100.0f) : std::fabs(e) * 10.0f;
        sum += e < 1.0f ? 20.0f : 20.0f - e;
    }
    return sum / static_cast<float>(designated.size()) * 5.0f;
}

namespace {

// A colour as one vector of four 32-bit lanes, so a vertex's colour is chosen with masks and never
// a branch: a garment's vertices lie above and below the surface in no order a branch predictor
// could follow.
using Lanes = int32_t __attribute__((vector_size(16)));
static_assert(sizeof(engine::Color) == sizeof(Lanes), "a colour is four floats");

inline Lanes Load(const engine::Color& c) {
    Lanes out;
    std::memcpy(&out, static_cast<const void*>(&c), sizeof out);
    return out;
}
inline void Store(engine::Color& c, const Lanes& lanes) { std::memcpy(static_cast<void*>(&c), &lanes, sizeof lanes); }

// In chunks: first the heights of a run of vertices, tested against the surface into a mask per
// vertex (a loop the compiler vectorises), then the colours chosen by the masks.
template <bool kMirror>
void ColourLoop(const engine::Vec3* vertices, engine::Color* colors, engine::Color* mirror, size_t n,
                const float row[4], const Lanes& dyed) {
    constexpr size_t kChunk = 256;
    int32_t take[kChunk];
    const float rx = row[0], ry = row[1], rz = row[2], ty = row[3];
    const float* v = &vertices->x;
    static_assert(sizeof(engine::Vec3) == 3 * sizeof(float), "rest vertices are packed");
    for (size_t base = 0; base < n; base += kChunk) {
        const size_t len = n - base < kChunk ? n - base : kChunk;
        const float* p = v + base * 3;
        for (size_t k = 0; k < len; ++k) {
            const float y = rx * p[3 * k] + ry * p[3 * k + 1] + rz * p[3 * k + 2] + ty;
            take[k] = -static_cast<int32_t>(y <= kDyeSurfaceTolerance);
        }
        engine::Color* c = colors + base;
        for (size_t k = 0; k < len; ++k) {
            const int32_t t = take[k];
            const Lanes mask = {t, t, t, t};
            const Lanes now = (dyed & mask) | (Load(c[k]) & ~mask);
            Store(c[k], now);
            if constexpr (kMirror) Store(mirror[base + k], now);
        }
    }
}

}  // namespace

void ColourBelowSurface(const std::vector<engine::Vec3>& restVertices, const engine::Mat4& toWorld,
                        const engine::Color& color, std::vector<engine::Color>& colors,
                        std::vector<engine::Color>* mirror) {
    // Only the world height matters: the second row of the matrix.
    const float row[4] = {toWorld[0][1], toWorld[1][1], toWorld[2][1], toWorld[3][1]};
    const Lanes dyed = Load(engine::Color{color.r, color.g, color.b, 1.0f});
    const size_t n = restVertices.size() < colors.size() ? restVertices.size() : colors.size();
    if (n == 0) return;
    if (mirror != nullptr && mirror->size() >= n)
        ColourLoop<true>(restVertices.data(), colors.data(), mirror->data(), n, row, dyed);
    else
        ColourLoop<false>(restVertices.data(), colors.data(), nullptr, n, row, dyed);
}
