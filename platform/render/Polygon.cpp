#include "platform/render/Polygon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {

// ---- Tracing ------------------------------------------------------------------------------------
//
// The samples are the mask's cells padded with an empty border; a marching-squares cell joins four
// samples: corner 0 bottom-left, 1 bottom-right, 2 top-right, 3 top-left. Its edges run between
// consecutive corners counter-clockwise: edge 0 bottom, 1 right, 2 top, 3 left. The trace keeps the
// inside on its left, so it enters a cell through an edge whose first corner is inside and whose
// second is outside, and leaves through one where it is the other way round.

namespace {

using ExitTable = std::array<std::array<int8_t, 4>, 16>;

constexpr ExitTable MakeExitTable() {
    ExitTable table{};
    for (int code = 0; code < 16; ++code) {
        auto inside = [code](int corner) { return ((code >> (corner & 3)) & 1) != 0; };
        int exitEdge = -1;
        for (int e = 0; e < 4; ++e)
            if (!inside(e) && inside(e + 1)) exitEdge = e;
        for (int e = 0; e < 4; ++e) {
            table[code][e] = -1;
            if (!(inside(e) && !inside(e + 1))) continue;
            // The two saddles (5 and 10) have two ways through; turning to the next edge keeps
            // the inside corners joined, so diagonal neighbours stay one region.
            const bool saddle = code == 5 || code == 10;
            table[code][e] = static_cast<int8_t>(saddle ? (e + 1) % 4 : exitEdge);
        }
    }
    return table;
}

constexpr ExitTable kExit = MakeExitTable();

class OutlineTracer {
public:
    OutlineTracer(const uint8_t* mask, int width, int height)
        : sw_(width + 2), cw_(width + 1), ch_(height + 1),
          samples_(static_cast<size_t>(sw_) * (height + 2), 0), visited_(static_cast<size_t>(cw_) * ch_, 0) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                samples_[static_cast<size_t>(y + 1) * sw_ + x + 1] = mask[static_cast<size_t>(y) * width + x] ? 1 : 0;
    }

    std::vector<Polygon2> TraceAll() {
        std::vector<Polygon2> loops;
        for (int y = 0; y < ch_; ++y)
            for (int x = 0; x < cw_; ++x) {
                const int code = Code(x, y);
                if (code == 0 || code == 15) continue;
                for (int e = 0; e < 4; ++e)
                    if (kExit[code][e] >= 0 && !(visited_[Cell(x, y)] & (1u << e))) loops.push_back(Trace(x, y, e));
            }
        return loops;
    }

private:
    size_t Cell(int x, int y) const { return static_cast<size_t>(y) * cw_ + x; }
    int Sample(int x, int y) const { return samples_[static_cast<size_t>(y) * sw_ + x]; }
    int Code(int x, int y) const {
        return Sample(x, y) | Sample(x + 1, y) << 1 | Sample(x + 1, y + 1) << 2 | Sample(x, y + 1) << 3;
    }

    // The middle of edge `e` of cell (x, y), in mask cell units: sample (i, j) is the centre of
    // mask cell (i - 1, j - 1), which lies at (i - 0.5, j - 0.5).
    static Vec2 EdgeMiddle(int x, int y, int e) {
        static constexpr float kDx[4] = {0.5f, 1.0f, 0.5f, 0.0f};
        static constexpr float kDy[4] = {0.0f, 0.5f, 1.0f, 0.5f};
        return {static_cast<float>(x) + kDx[e] - 0.5f, static_cast<float>(y) + kDy[e] - 0.5f};
    }

    Polygon2 Trace(int startX, int startY, int startEdge) {
        Polygon2 loop;
        int x = startX, y = startY, e = startEdge;
        // Every step marks one (cell, entry) pair, so a loop can never be longer than this.
        const size_t limit = visited_.size() * 4;
        do {
            visited_[Cell(x, y)] |= static_cast<uint8_t>(1u << e);
            loop.push_back(EdgeMiddle(x, y, e));
            const int out = kExit[Code(x, y)][e];
            switch (out) {
                case 0: --y; e = 2; break;
                case 1: ++x; e = 3; break;
                case 2: ++y; e = 0; break;
                default: --x; e = 1; break;
            }
        } while (!(x == startX && y == startY && e == startEdge) && loop.size() < limit);
        return SquareCorners(loop);
    }

    // Marching squares cuts every corner by a short diagonal (half a cell each way). Where such a
    // diagonal joins two straight runs at a right angle, the outline has a real corner there (a
    // rectangle's, a step's), so the diagonal's ends become that corner; diagonals inside a
    // slanted run stay, since there they follow the edge better than any corner would.
    static Polygon2 SquareCorners(const Polygon2& loop) {
        const size_t n = loop.size();
        if (n < 4) return loop;
        auto straight = [](const Vec2& d) { return (d.x == 0.0f) != (d.y == 0.0f); };
        std::vector<uint8_t> cornerAfter(n, 0);  // segment i -> i+1 is a corner diagonal
        for (size_t i = 0; i < n; ++i) {
            const Vec2 before = loop[i] - loop[(i + n - 1) % n], cut = loop[(i + 1) % n] - loop[i];
            const Vec2 after = loop[(i + 2) % n] - loop[(i + 1) % n];
            cornerAfter[i] = !straight(cut) && straight(before) && straight(after) && glm::dot(before, after) == 0.0f;
        }
        Polygon2 out;
        out.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            if (cornerAfter[i]) {
                const Vec2 before = loop[i] - loop[(i + n - 1) % n];
                out.push_back(loop[i] + glm::normalize(before) * 0.5f);
            } else if (!cornerAfter[(i + n - 1) % n]) {
                out.push_back(loop[i]);
            }
        }
        return out;
    }

    int sw_, cw_, ch_;
    std::vector<uint8_t> samples_;
    std::vector<uint8_t> visited_;
};

}  // namespace

std::vector<Polygon2> TraceMaskOutlines(const uint8_t* mask, int width, int height) {
    if (mask == nullptr || width <= 0 || height <= 0) return {};
    return OutlineTracer(mask, width, height).TraceAll();
}

// ---- Measures -----------------------------------------------------------------------------------

namespace {
using D2 = glm::dvec2;

double Cross(const D2& a, const D2& b) { return a.x * b.y - a.y * b.x; }
double Cross3(const D2& a, const D2& b, const D2& c) { return Cross(b - a, c - b); }

double SegmentDistance(const Vec2& p, const Vec2& a, const Vec2& b) {
    const D2 ab = D2(b) - D2(a), ap = D2(p) - D2(a);
    const double len2 = glm::dot(ab, ab);
    const double t = len2 > 0.0 ? std::clamp(glm::dot(ap, ab) / len2, 0.0, 1.0) : 0.0;
    return glm::length(ap - ab * t);
}
}  // namespace

float SignedArea(const Polygon2& loop) {
    double twice = 0.0;
    for (size_t i = 0, n = loop.size(); i < n; ++i) twice += Cross(D2(loop[i]), D2(loop[(i + 1) % n]));
    return static_cast<float>(twice * 0.5);
}

bool ContainsPoint(const Polygon2& loop, const Vec2& p) {
    bool inside = false;
    for (size_t i = 0, n = loop.size(), j = n - 1; i < n; j = i++) {
        const Vec2 &a = loop[i], &b = loop[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// ---- Simplification -----------------------------------------------------------------------------

namespace {
// Drops repeated points and points on the straight line between their neighbours.
Polygon2 WithoutCollinear(const Polygon2& loop) {
    Polygon2 out;
    out.reserve(loop.size());
    for (const Vec2& p : loop)
        if (out.empty() || p != out.back()) out.push_back(p);
    while (out.size() > 1 && out.front() == out.back()) out.pop_back();
    bool removed = true;
    while (removed && out.size() >= 3) {
        removed = false;
        Polygon2 kept;
        kept.reserve(out.size());
        const size_t n = out.size();
        for (size_t i = 0; i < n; ++i) {
            const D2 a(kept.empty() ? out[(i + n - 1) % n] : kept.back()), b(out[i]), c(out[(i + 1) % n]);
            if (std::fabs(Cross3(a, b, c)) <= 1e-12 * (glm::dot(c - a, c - a) + 1e-30)) {
                removed = true;
                continue;
            }
            kept.push_back(out[i]);
        }
        out.swap(kept);
    }
    return out;
}
}  // namespace

Polygon2 SimplifyLoop(const Polygon2& loop, float tolerance) {
    Polygon2 points = WithoutCollinear(loop);
    const size_t n = points.size();
    if (n <= 3 || !(tolerance > 0.0f)) return points;
    // Split the loop at the point farthest from the first, then simplify both chains.
    size_t far = 0;
    float farthest = -1.0f;
    for (size_t i = 1; i < n; ++i)
        if (float d = glm::distance(points[0], points[i]); d > farthest) farthest = d, far = i;
    std::vector<uint8_t> keep(n, 0);
    keep[0] = keep[far] = 1;
    std::vector<std::pair<size_t, size_t>> stack{{0, far}, {far, n}};  // index n is point 0 again
    while (!stack.empty()) {
        auto [a, b] = stack.back();
        stack.pop_back();
        double worst = -1.0;
        size_t worstAt = a;
        for (size_t k = a + 1; k < b; ++k)
            if (double d = SegmentDistance(points[k], points[a], points[b % n]); d > worst) worst = d, worstAt = k;
        if (worst > tolerance) {
            keep[worstAt] = 1;
            stack.push_back({a, worstAt});
            stack.push_back({worstAt, b});
        }
    }
    Polygon2 out;
    for (size_t i = 0; i < n; ++i)
        if (keep[i]) out.push_back(points[i]);
    return WithoutCollinear(out);
}

// ---- Regions ------------------------------------------------------------------------------------
// (Repair, splitting and triangulation live in render/geos/PolygonGeos.cpp.)

double LoopArea(const Loop2d& loop) {
    double twice = 0.0;
    for (size_t i = 0, n = loop.size(); i < n; ++i) twice += Cross(loop[i], loop[(i + 1) % n]);
    return twice * 0.5;
}

double RegionArea(const Region2& region) {
    double area = std::fabs(LoopArea(region.outer));
    for (const Loop2d& hole : region.holes) area -= std::fabs(LoopArea(hole));
    return area;
}

namespace {
bool LoopContains(const Loop2d& loop, const DVec2& p) {
    bool inside = false;
    for (size_t i = 0, n = loop.size(), j = n - 1; i < n; j = i++) {
        const DVec2 &a = loop[i], &b = loop[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}
}  // namespace

Loop2d SimplifyPath(const Loop2d& path, double tolerance) {
    const size_t n = path.size();
    if (n <= 2 || !(tolerance > 0.0)) return path;
    auto distance = [](const DVec2& p, const DVec2& a, const DVec2& b) {
        const DVec2 ab = b - a, ap = p - a;
        const double len2 = glm::dot(ab, ab);
        const double t = len2 > 0.0 ? std::clamp(glm::dot(ap, ab) / len2, 0.0, 1.0) : 0.0;
        return glm::length(ap - ab * t);
    };
    std::vector<uint8_t> keep(n, 0);
    keep[0] = keep[n - 1] = 1;
    std::vector<std::pair<size_t, size_t>> stack{{0, n - 1}};
    while (!stack.empty()) {
        auto [a, b] = stack.back();
        stack.pop_back();
        double worst = -1.0;
        size_t worstAt = a;
        for (size_t k = a + 1; k < b; ++k)
            if (double d = distance(path[k], path[a], path[b]); d > worst) worst = d, worstAt = k;
        if (worst > tolerance) {
            keep[worstAt] = 1;
            stack.push_back({a, worstAt});
            stack.push_back({worstAt, b});
        }
    }
    Loop2d out;
    for (size_t i = 0; i < n; ++i)
        if (keep[i]) out.push_back(path[i]);
    return out;
}

bool RegionContains(const Region2& region, const DVec2& point) {
    if (!LoopContains(region.outer, point)) return false;
    for (const Loop2d& hole : region.holes)
        if (LoopContains(hole, point)) return false;
    return true;
}

}  // namespace engine
