#include "scenes/models/Garment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "platform/core/Log.h"

namespace models {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kBulge = 0.07f;        // how far each sheet stands off the middle plane
constexpr float kBulgeReach = 0.45f;   // distance from the silhouette at which the bulge is full
constexpr float kUvMargin = 0.01f;     // empty border around each half of the UV square
constexpr float kRibShade = 0.9f;      // the tint of neckline, cuffs and hem

// The flat pattern of one kind, in the garment's x-y plane (y down from the neckline).
struct Cut {
    float neckHalf, neckDepth, shoulderDrop, hemY;
    std::array<Vec2, 4> widthKeys;  // (row fraction from the top, half width), in order
    bool sleeves = false;
    float armpitY = 0.0f;
    Vec2 cuffTop{0.0f}, cuffBottom{0.0f};  // the right cuff; the left one is its mirror

    float HalfWidth(float t) const {
        for (size_t k = 0; k + 1 < widthKeys.size(); ++k) {
            const Vec2 &a = widthKeys[k], &b = widthKeys[k + 1];
            if (t > b.x && k + 2 < widthKeys.size()) continue;
            float s = engine::Clamp01((t - a.x) / (b.x - a.x));
            return a.y + (b.y - a.y) * s * s * (3.0f - 2.0f * s);
        }
        return widthKeys.back().y;
    }
    // The top edge: a scooped neckline between the neck points, then the shoulders sloping down.
    float TopY(float x) const {
        float ax = std::fabs(x);
        if (ax <= neckHalf) return -neckDepth * (1.0f - (ax / neckHalf) * (ax / neckHalf));
        return -shoulderDrop * (ax - neckHalf) / (HalfWidth(0.0f) - neckHalf);
    }
};

Cut CutOf(GarmentKind kind) {
    if (kind == GarmentKind::Dress)
        return {0.42f, 0.5f, 0.12f, -6.0f, {{{0.0f, 0.78f}, {0.2f, 1.0f}, {0.38f, 0.86f}, {1.0f, 2.0f}}}};
    Cut shirt{0.45f, 0.42f, 0.35f, -6.0f, {{{0.0f, 1.3f}, {0.3f, 1.3f}, {0.6f, 1.31f}, {1.0f, 1.35f}}}};
    shirt.sleeves = true;
    shirt.armpitY = -1.9f;
    shirt.cuffTop = {2.0f, -0.95f};
    shirt.cuffBottom = {1.72f, -2.02f};
    return shirt;
}

// One sheet's flat layout: points, quads (corners in order around), and the tint of each point.
struct Layout {
    std::vector<Vec2> points;
    std::vector<std::array<uint32_t, 4>> quads;
    std::vector<float> shade;
    std::vector<uint32_t> top;
};

uint32_t AddPoint(Layout& layout, const Vec2& p, float shade) {
    layout.points.push_back(p);
    layout.shade.push_back(shade);
    return static_cast<uint32_t>(layout.points.size() - 1);
}

void AddBody(const Cut& cut, int columns, int rows, Layout& layout) {
    for (int i = 0; i <= rows; ++i) {
        float t = static_cast<float>(i) / rows, half = cut.HalfWidth(t);
        for (int j = 0; j <= columns; ++j) {
            float x = (2.0f * j / columns - 1.0f) * half;
            float top = cut.TopY(x), y = top + (cut.hemY - top) * t;
            bool rib = y < cut.hemY + 0.2f || (std::fabs(x) < cut.neckHalf && y > top - 0.15f);
            uint32_t id = AddPoint(layout, {x, y}, rib ? kRibShade : 1.0f);
            if (i == 0) layout.top.push_back(id);
        }
    }
    auto at = [columns](int i, int j) { return static_cast<uint32_t>(i * (columns + 1) + j); };
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) layout.quads.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
}

// A sleeve spanning the body's armhole (its side column from the shoulder to the armpit row) and
// the cuff, so its inner column is the body's own vertices.
void AddSleeve(const Cut& cut, int columns, int rows, float side, Layout& layout) {
    const int edge = side > 0 ? columns : 0;
    const float shoulder = -cut.shoulderDrop;
    int armpit = static_cast<int>(std::lround(rows * (cut.armpitY - shoulder) / (cut.hemY - shoulder)));
    armpit = std::clamp(armpit, 2, rows - 1);
    const Vec2 cuffTop{cut.cuffTop.x * side, cut.cuffTop.y}, cuffBottom{cut.cuffBottom.x * side, cut.cuffBottom.y};
    const Vec2 shoulderPoint = layout.points[edge], armpitPoint = layout.points[armpit * (columns + 1) + edge];
    float length = 0.5f * (glm::distance(shoulderPoint, cuffTop) + glm::distance(armpitPoint, cuffBottom));
    float cell = 2.0f * cut.HalfWidth(0.0f) / columns;
    const int across = std::max(2, static_cast<int>(std::lround(length / cell)));
    std::vector<std::vector<uint32_t>> ids(armpit + 1);
    for (int i = 0; i <= armpit; ++i) {
        uint32_t inner = static_cast<uint32_t>(i * (columns + 1) + edge);
        Vec2 from = layout.points[inner], to = cuffTop + (cuffBottom - cuffTop) * (static_cast<float>(i) / armpit);
        ids[i].push_back(inner);
        for (int m = 1; m <= across; ++m)
            ids[i].push_back(AddPoint(layout, from + (to - from) * (static_cast<float>(m) / across),
                                      m >= across - 1 ? kRibShade : 1.0f));
    }
    for (int i = 0; i < armpit; ++i)
        for (int m = 0; m < across; ++m) layout.quads.push_back({ids[i][m], ids[i][m + 1], ids[i + 1][m + 1], ids[i + 1][m]});
}

float SegmentDistance(const Vec2& p, const Vec2& a, const Vec2& b) {
    Vec2 ab = b - a;
    float t = engine::Clamp01(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-12f));
    return glm::distance(p, a + ab * t);
}

// How far each point stands off the middle plane: 0 on the silhouette (the edges only one quad
// uses), rising smoothly to the full bulge inside.
std::vector<float> Bulge(const Layout& layout) {
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    for (const auto& q : layout.quads)
        for (int k = 0; k < 4; ++k) ++uses[std::minmax(q[k], q[(k + 1) % 4])];
    std::vector<std::pair<uint32_t, uint32_t>> outline;
    for (const auto& [edge, count] : uses)
        if (count == 1) outline.push_back(edge);
    std::vector<float> bulge(layout.points.size(), 0.0f);
    for (size_t i = 0; i < layout.points.size(); ++i) {
        float nearest = 1e30f;
        for (const auto& [a, b] : outline)
            nearest = std::min(nearest, SegmentDistance(layout.points[i], layout.points[a], layout.points[b]));
        float f = std::sin(0.5f * engine::kPi * std::min(1.0f, nearest / kBulgeReach));
        bulge[i] = f > 1e-6f ? kBulge * f : 0.0f;
    }
    return bulge;
}

// Appends one sheet: `facing` -1 for the front (towards -z), +1 for the back.
void AddSheet(const Layout& layout, const std::vector<float>& bulge, float facing, engine::Mesh& mesh) {
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec2& p : layout.points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const Vec2 size = glm::max(hi - lo, Vec2(1e-6f));
    const float halfWidth = 0.5f - 2.0f * kUvMargin;
    const float scale = std::min(halfWidth / size.x, (1.0f - 2.0f * kUvMargin) / size.y);
    const float centring = 0.5f * (halfWidth - size.x * scale);
    const float midY = 0.5f * (lo.y + hi.y);
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    for (size_t i = 0; i < layout.points.size(); ++i) {
        const Vec2& p = layout.points[i];
        // +0 on the silhouette for both sheets, so the twins match bit for bit.
        float z = bulge[i] > 0.0f ? facing * bulge[i] : 0.0f;
        mesh.vertices.push_back({p.x, p.y, z});
        float u = facing < 0 ? kUvMargin + centring + (p.x - lo.x) * scale
                             : 0.5f + kUvMargin + centring + (hi.x - p.x) * scale;
        mesh.uvs.push_back({u, 0.5f + (p.y - midY) * scale});
        float s = layout.shade[i];
        mesh.colors.push_back({s, s, s, 0.0f});
    }
    // Clockwise seen from the side the sheet faces: cross(b - a, c - a) has the sign of `facing` in z.
    auto emit = [&](uint32_t a, uint32_t b, uint32_t c) {
        Vec2 ab = layout.points[b] - layout.points[a], ac = layout.points[c] - layout.points[a];
        float crossZ = ab.x * ac.y - ab.y * ac.x;
        if (crossZ * facing < 0.0f) std::swap(b, c);
        mesh.triangles.insert(mesh.triangles.end(), {base + a, base + b, base + c});
    };
    // A triangle with all three corners on the silhouette would lie flat on its twin in the other
    // sheet; such a quad (at a corner of the outline) is split along its other diagonal.
    auto onSilhouette = [&](uint32_t a, uint32_t b, uint32_t c) {
        return bulge[a] == 0.0f && bulge[b] == 0.0f && bulge[c] == 0.0f;
    };
    for (size_t k = 0; k < layout.quads.size(); ++k) {
        const auto& q = layout.quads[k];
        // The diagonal alternates between neighbouring quads of a row.
        bool first = k % 2 == 0;
        if (first && (onSilhouette(q[0], q[1], q[2]) || onSilhouette(q[0], q[2], q[3]))) first = false;
        else if (!first && (onSilhouette(q[0], q[1], q[3]) || onSilhouette(q[1], q[2], q[3]))) first = true;
        if (first) {
            emit(q[0], q[1], q[2]);
            emit(q[0], q[2], q[3]);
        } else {
            emit(q[0], q[1], q[3]);
            emit(q[1], q[2], q[3]);
        }
    }
}

int ClampCount(int value, int lo, int hi, const char* what) {
    int clamped = std::clamp(value, lo, hi);
    if (clamped != value)
        engine::LogWarning("models", "Garment: " + std::string(what) + " " + std::to_string(value) + " is outside " +
                                         std::to_string(lo) + ".." + std::to_string(hi) + "; using " +
                                         std::to_string(clamped));
    return clamped;
}

}  // namespace

GarmentModel Garment(GarmentKind kind, int columns, int rows) {
    columns = ClampCount(columns, 4, 96, "columns");
    rows = ClampCount(rows, 6, 192, "rows");
    const Cut cut = CutOf(kind);
    Layout layout;
    AddBody(cut, columns, rows, layout);
    if (cut.sleeves) {
        AddSleeve(cut, columns, rows, -1.0f, layout);
        AddSleeve(cut, columns, rows, 1.0f, layout);
    }
    const std::vector<float> bulge = Bulge(layout);

    GarmentModel model;
    model.mesh = std::make_shared<engine::Mesh>();
    model.mesh->name = kind == GarmentKind::Dress ? "Dress" : "TShirt";
    AddSheet(layout, bulge, -1.0f, *model.mesh);
    AddSheet(layout, bulge, 1.0f, *model.mesh);
    model.mesh->RecalculateNormals();
    model.mesh->RecalculateBounds();
    model.frontVertexCount = static_cast<uint32_t>(layout.points.size());
    for (uint32_t sheet : {0u, model.frontVertexCount})
        for (uint32_t id : layout.top) model.topRow.push_back(sheet + id);
    model.hemY = model.mesh->bounds().min().y;
    return model;
}

}  // namespace models
