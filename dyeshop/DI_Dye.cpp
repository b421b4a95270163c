#include "dyeshop/DI_Dye.h"

#include <cmath>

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

void ColourBelowSurface(const std::vector<engine::Vec3>& restVertices, const engine::Mat4& toWorld,
                        const engine::Color& color, std::vector<engine::Color>& colors) {
    // Only the world height matters: the second row of the matrix, taken apart so the loop is a
    // multiply-add and a select per vertex.
    const float rx = toWorld[0][1], ry = toWorld[1][1], rz = toWorld[2][1], ty = toWorld[3][1];
    const engine::Color dyed{color.r, color.g, color.b, 1.0f};
    const size_t n = restVertices.size() < colors.size() ? restVertices.size() : colors.size();
    const engine::Vec3* v = restVertices.data();
    engine::Color* c = colors.data();
    for (size_t k = 0; k < n; ++k) {
        const float y = rx * v[k].x + ry * v[k].y + rz * v[k].z + ty;
        c[k] = y <= kDyeSurfaceTolerance ? dyed : c[k];
    }
}
