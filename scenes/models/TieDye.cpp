/*
 * Builds small prop meshes from code. Each builder first replaces unusable parameters with
 * defaults, where it takes any, then feeds positions, normals and colours to a local MeshBuilder
 * and returns what its Build call yields under the model's name. No state is kept between calls,
 * so the builders can run in any order.
 */
#include "scenes/models/TieDye.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

#include "scenes/art/Palette.h"
#include "scenes/models/MeshBuilder.h"

namespace models {

namespace {

constexpr Color kSpongeYellow{0.98f, 0.86f, 0.35f, 1.0f};
constexpr Color kBottle{0.92f, 0.93f, 0.95f, 1.0f};
constexpr Color kNozzle{0.2f, 0.2f, 0.24f, 1.0f};

// Replaces an out-of-range count instead of clamping it: 600 columns with a fallback of 8 gives 8,
// not 512. The fallback itself isn't checked, so callers must pass one from 1 to 512.
int CheckedCount(int value, int fallback, const char* what) {
    if (value >= 1 && value <= 512) return value;
    engine::LogWarning("models", std::string(what) + " " + std::to_string(value) + " is not a count from 1 to 512; using " +
                                     std::to_string(fallback));
    return fallback;
}

}  // namespace

std::shared_ptr<engine::Mesh> Bandana(float width, float height, int columns, int rows) {
    const float w = CheckedSize(width, 1.6f, 0.05f, "Bandana width");
    const float h = CheckedSize(height, 2.0f, 0.05f, "Bandana height");
    const int c = CheckedCount(columns, 8, "Bandana columns");
    const int r = CheckedCount(rows, 10, "Bandana rows");
    MeshBuilder b;
    b.Grid({-0.5f * w, 0.0f, 0.0f}, {w, 0.0f, 0.0f}, {0.0f, h, 0.0f}, c, r, {0.0f, 0.0f, -1.0f}, Color::White());
    return b.Build("Bandana");
}

std::shared_ptr<engine::Mesh> Sponge(const Vec3& size) {
    // Each side is checked on its own, so one bad side leaves the other two as given.
    const Vec3 s{CheckedSize(size.x, 1.2f, 0.05f, "Sponge width"), CheckedSize(size.y, 0.5f, 0.05f, "Sponge height"),
                 CheckedSize(size.z, 0.8f, 0.05f, "Sponge depth")};
    MeshBuilder b;
    // Taking 0.35 of the shortest side keeps the chamfer under half of it, so opposite edges can't
    // meet; the default size gives 0.35 * 0.5 = 0.175.
    b.ChamferBox(Vec3(0.0f), s, 0.35f * std::min({s.x, s.y, s.z}), kSpongeYellow);
    return b.Build("Sponge");
}

std::shared_ptr<engine::Mesh> DyeInjector() {
    Profile p;
    // Points are radius and height, from the bottom up. The outline starts and ends at radius 0,
    // which closes the base and the tip.
    p.Paint(kBottle).Line(0.0f, -1.6f).Line(0.27f, -1.6f).Smooth(0.3f, -1.55f).Line(0.3f, -1.35f);
    p.Paint(Color::White()).Line(0.3f, -0.75f);
    p.Paint(kBottle).Smooth(0.28f, -0.6f).Line(0.12f, -0.35f);
    p.Paint(kNozzle).Line(0.05f, -0.25f).Line(0.02f, 0.0f).Line(0.0f, 0.0f);
    MeshBuilder b;
    b.Lathe(p, 24);
    return b.Build("DyeInjector");
}

std::shared_ptr<engine::Mesh> Sparkle(float radius) {
    const float r = CheckedSize(radius, 0.06f, 0.005f, "Sparkle radius");
    // Six points along the axes and the eight flat faces between them.
    const Vec3 tips[6] = {{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}};
    // Each row takes one tip from each axis, so the sum of its corners is never zero and points
    // out of the face. The order matters too: (second - first) x (third - first) points outward in
    // every row, and swapping two entries would turn that face inside out.
    const int faces[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    MeshBuilder b;
    for (const auto& f : faces) {
        const Vec3 a = tips[f[0]], c = tips[f[1]], d = tips[f[2]];
        const Vec3 n = glm::normalize(a + c + d);
        // Corners aren't shared between faces, since each needs its own face's normal for flat
        // shading: 8 faces make 24 vertices.
        const uint32_t i0 = b.AddVertex(a, n, {0, 0}, art::kGold);
        const uint32_t i1 = b.AddVertex(c, n, {1, 0}, art::kGold);
        const uint32_t i2 = b.AddVertex(d, n, {0.5f, 1}, art::kGold);
        b.AddTriangle(i0, i1, i2);
    }
    return b.Build("Sparkle");
}

}  // namespace models
