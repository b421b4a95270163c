#include "platform/physics2d/ConvexPieces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "platform/render/Polygon.h"

namespace engine::physics2d {
namespace {

float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Tolerances scale with the outline, so a sprite outline in pixels and one in world units behave
// alike.
struct Tolerances {
    float weld2 = 0.0f;  // squared distance under which two points are one
    float area = 0.0f;   // twice an area under which a corner is flat
};

Tolerances TolerancesFor(const std::vector<Vec2>& points) {
    Vec2 lo = points.front(), hi = points.front();
    for (Vec2 p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    float diag2 = glm::dot(hi - lo, hi - lo);
    return {diag2 * 1e-12f, diag2 * 1e-9f};
}

// A corner is flat when its turn is negligible next to its edges (a straight run or a spike).
bool IsFlat(Vec2 a, Vec2 b, Vec2 c, const Tolerances& tol) {
    float turn = Cross(a, b, c);
    float scale = glm::length(b - a) * glm::length(c - b);
    return std::fabs(turn) <= std::max(scale * 1e-6f, tol.area * 1e-3f);
}

// Drops repeated neighbours and flat corners until none are left.
std::vector<Vec2> Clean(std::vector<Vec2> loop, const Tolerances& tol) {
    bool changed = true;
    while (changed && loop.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < loop.size() && loop.size() >= 3; ++i) {
            Vec2 a = loop[(i + loop.size() - 1) % loop.size()], b = loop[i], c = loop[(i + 1) % loop.size()];
            if (glm::dot(b - a, b - a) <= tol.weld2 || IsFlat(a, b, c, tol)) {
                loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                --i;
            }
        }
    }
    return loop;
}

uint64_t EdgeKey(int a, int b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

std::vector<int> StartingAt(const std::vector<int>& poly, int value) {
    auto it = std::find(poly.begin(), poly.end(), value);
    std::vector<int> out(it, poly.end());
    out.insert(out.end(), poly.begin(), it);
    return out;
}

// Greedy merging of neighbouring convex pieces (counter-clockwise, as indices into `pts`) across
// their shared edges while the union stays convex (Hertel-Mehlhorn): at most four times the fewest
// convex pieces there could be, whatever triangles the triangulator chose.
class Merger {
public:
    Merger(const std::vector<Vec2>& pts, const Tolerances& tol, std::vector<std::vector<int>> polys)
        : pts_(pts), tol_(tol), polys_(std::move(polys)), alive_(polys_.size(), true) {
        owner_.reserve(polys_.size() * 3);
        for (size_t k = 0; k < polys_.size(); ++k) AddEdges(k);
    }

    std::vector<std::vector<int>> Run() {
        for (size_t k = 0; k < polys_.size(); ++k)
            while (alive_[k] && MergeOnce(k)) {
            }
        std::vector<std::vector<int>> out;
        for (size_t k = 0; k < polys_.size(); ++k)
            if (alive_[k]) out.push_back(std::move(polys_[k]));
        return out;
    }

private:
    void AddEdges(size_t k) {
        const auto& p = polys_[k];
        for (size_t j = 0; j < p.size(); ++j) owner_[EdgeKey(p[j], p[(j + 1) % p.size()])] = k;
    }
    void DropEdges(size_t k) {
        const auto& p = polys_[k];
        for (size_t j = 0; j < p.size(); ++j) owner_.erase(EdgeKey(p[j], p[(j + 1) % p.size()]));
    }

    bool MergeOnce(size_t k) {
        const auto& poly = polys_[k];
        for (size_t j = 0; j < poly.size(); ++j) {
            int a = poly[j], b = poly[(j + 1) % poly.size()];
            auto it = owner_.find(EdgeKey(b, a));
            if (it == owner_.end() || it->second == k || !alive_[it->second]) continue;
            size_t m = it->second;
            if (!JoinsConvexly(poly, j, polys_[m], a, b)) continue;
            std::vector<int> merged = StartingAt(poly, b);      // b ... a
            std::vector<int> other = StartingAt(polys_[m], a);  // a ... b
            merged.insert(merged.end(), other.begin() + 1, other.end() - 1);
            DropEdges(k);
            DropEdges(m);
            alive_[m] = false;
            polys_[k] = std::move(merged);
            AddEdges(k);
            return true;
        }
        return false;
    }

    // Both pieces are convex, so their union across edge a-b is convex when the two corners the
    // join makes, at a and at b, are.
    bool JoinsConvexly(const std::vector<int>& p, size_t j, const std::vector<int>& q, int a, int b) const {
        const size_t qa = static_cast<size_t>(std::find(q.begin(), q.end(), a) - q.begin());
        const size_t qb = (qa + q.size() - 1) % q.size();  // b comes just before a in q
        const int beforeA = p[(j + p.size() - 1) % p.size()], afterA = q[(qa + 1) % q.size()];
        const int beforeB = q[(qb + q.size() - 1) % q.size()], afterB = p[(j + 2) % p.size()];
        const float eps = -tol_.area * 1e-3f;
        return Cross(At(beforeA), At(a), At(afterA)) >= eps && Cross(At(beforeB), At(b), At(afterB)) >= eps;
    }
    Vec2 At(int i) const { return pts_[static_cast<size_t>(i)]; }

    const std::vector<Vec2>& pts_;
    Tolerances tol_;
    std::vector<std::vector<int>> polys_;
    std::vector<bool> alive_;
    std::unordered_map<uint64_t, size_t> owner_;
};

// A convex piece cut by chords into pieces of at most `maxVertices` corners: caps of consecutive
// corners are cut off around the loop until what is left is small enough. Each cut takes
// `maxVertices` - 2 corners' worth of area, so no cover has fewer pieces, and the last piece
// stays in the middle rather than leaving a fan of slivers.
void CutToSize(std::vector<Vec2> piece, size_t maxVertices, std::vector<std::vector<Vec2>>& out) {
    while (piece.size() > maxVertices) {
        out.emplace_back(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(maxVertices));
        // What is left starts at the cap's last corner and ends at its first.
        std::vector<Vec2> rest(piece.begin() + static_cast<std::ptrdiff_t>(maxVertices - 1), piece.end());
        rest.push_back(piece.front());
        piece = std::move(rest);
    }
    out.push_back(std::move(piece));
}

bool AllFinite(const std::vector<Vec2>& points) {
    return std::all_of(points.begin(), points.end(), [](Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// The triangles of one region, counter-clockwise, as indices into `points` (which they fill: the
// region's outer points, then each hole's, then any the triangulation added).
std::vector<std::vector<int>> TrianglesOf(const Region2& region, std::vector<Vec2>& points) {
    const Triangulation t = TriangulateRegion(region);
    points.clear();
    auto add = [&](const Loop2d& loop) {
        for (const DVec2& p : loop) points.emplace_back(p);
    };
    add(region.outer);
    for (const Loop2d& hole : region.holes) add(hole);
    add(t.addedPoints);
    std::vector<std::vector<int>> triangles;
    triangles.reserve(t.triangles.size() / 3);
    // The triangulator writes triangles clockwise (facing -z, as meshes do); the merging wants them
    // counter-clockwise.
    for (size_t i = 0; i + 2 < t.triangles.size(); i += 3)
        triangles.push_back({static_cast<int>(t.triangles[i]), static_cast<int>(t.triangles[i + 2]),
                             static_cast<int>(t.triangles[i + 1])});
    return triangles;
}

void AppendPieces(const Region2& region, const Tolerances& tol, size_t maxVertices,
                  std::vector<std::vector<Vec2>>& pieces) {
    std::vector<Vec2> points;
    auto triangles = TrianglesOf(region, points);
    for (auto& poly : Merger(points, tol, std::move(triangles)).Run()) {
        std::vector<Vec2> piece;
        for (int i : poly) piece.push_back(points[static_cast<size_t>(i)]);
        piece = Clean(std::move(piece), tol);
        if (piece.size() >= 3) CutToSize(std::move(piece), maxVertices, pieces);
    }
}

}  // namespace

ConvexPieces SplitIntoConvexPieces(const std::vector<Vec2>& outline, size_t maxVertices) {
    ConvexPieces result;
    maxVertices = std::max<size_t>(maxVertices, 3);
    if (outline.size() < 3 || !AllFinite(outline)) {
        result.problem = OutlineProblem::Degenerate;
        return result;
    }
    const Tolerances tol = TolerancesFor(outline);
    const std::vector<Vec2> pts = Clean(outline, tol);
    if (pts.size() < 3) {
        result.problem = OutlineProblem::Degenerate;
        return result;
    }
    // Counter-clockwise, so the repair reads it as an outline and not as a hole. A figure eight of
    // two equal lobes has no signed area and is mended into both.
    Loop2d loop(pts.begin(), pts.end());
    if (SignedArea(pts) < 0.0f) std::reverse(loop.begin(), loop.end());
    const RegionRepair repair = MakeRegions({loop});
    if (repair.repaired) result.problem = OutlineProblem::NotSimple;
    for (const Region2& region : repair.regions) AppendPieces(region, tol, maxVertices, result.pieces);
    if (result.pieces.empty()) result.problem = OutlineProblem::Degenerate;
    return result;
}

}  // namespace engine::physics2d
