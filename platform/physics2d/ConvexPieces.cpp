#include "platform/physics2d/ConvexPieces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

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

bool InsideOrOnTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float eps) {
    return Cross(a, b, p) >= -eps && Cross(b, c, p) >= -eps && Cross(c, a, p) >= -eps;
}

// Ear clipping over a circular list of indices into `pts` (counter-clockwise).
class EarClipper {
public:
    EarClipper(const std::vector<Vec2>& pts, const Tolerances& tol) : pts_(pts), tol_(tol) {
        const int n = static_cast<int>(pts.size());
        prev_.resize(pts.size());
        next_.resize(pts.size());
        reflex_.resize(pts.size());
        for (int i = 0; i < n; ++i) {
            prev_[static_cast<size_t>(i)] = (i + n - 1) % n;
            next_[static_cast<size_t>(i)] = (i + 1) % n;
        }
        for (int i = 0; i < n; ++i) UpdateReflex(i);
        remaining_ = n;
    }

    std::vector<std::vector<int>> Run(bool& stuck) {
        int i = 0, misses = 0;
        while (remaining_ > 3) {
            if (misses > remaining_) {
                stuck = true;
                i = ForceClip(i);
                misses = 0;
                continue;
            }
            int p = Prev(i), n = Next(i);
            if (IsFlat(pts_[Ix(p)], pts_[Ix(i)], pts_[Ix(n)], tol_)) {
                Remove(i);
                i = n;
                misses = 0;
            } else if (IsEar(p, i, n)) {
                triangles_.push_back({p, i, n});
                Remove(i);
                i = n;
                misses = 0;
            } else {
                i = n;
                ++misses;
            }
        }
        int p = Prev(i), n = Next(i);
        if (Cross(pts_[Ix(p)], pts_[Ix(i)], pts_[Ix(n)]) > tol_.area) triangles_.push_back({p, i, n});
        return std::move(triangles_);
    }

private:
    static size_t Ix(int i) { return static_cast<size_t>(i); }
    int Prev(int i) const { return prev_[Ix(i)]; }
    int Next(int i) const { return next_[Ix(i)]; }
    void Remove(int i) {
        const int p = Prev(i), n = Next(i);
        next_[Ix(p)] = n;
        prev_[Ix(n)] = p;
        --remaining_;
        UpdateReflex(p);
        UpdateReflex(n);
    }
    // Only corners that are not convex can lie inside an ear of a simple polygon.
    void UpdateReflex(int i) { reflex_[Ix(i)] = Cross(pts_[Ix(Prev(i))], pts_[Ix(i)], pts_[Ix(Next(i))]) <= tol_.area; }

    bool IsEar(int p, int i, int n) const {
        Vec2 a = pts_[Ix(p)], b = pts_[Ix(i)], c = pts_[Ix(n)];
        if (Cross(a, b, c) <= tol_.area) return false;  // reflex or flat
        const Vec2 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
        for (int j = Next(n); j != p; j = Next(j)) {
            if (!reflex_[Ix(j)]) continue;
            Vec2 q = pts_[Ix(j)];
            if (q.x < lo.x || q.y < lo.y || q.x > hi.x || q.y > hi.y) continue;
            // A point repeated elsewhere in a self-touching outline does not block the ear.
            if (q == a || q == b || q == c) continue;
            if (InsideOrOnTriangle(q, a, b, c, tol_.area * 1e-3f)) return false;
        }
        return true;
    }

    // When no ear is left the outline crosses itself: clip the most convex corner and go on.
    int ForceClip(int start) {
        int best = start;
        float bestTurn = -INFINITY;
        for (int k = 0, j = start; k < remaining_; ++k, j = Next(j)) {
            float turn = Cross(pts_[Ix(Prev(j))], pts_[Ix(j)], pts_[Ix(Next(j))]);
            if (turn > bestTurn) {
                bestTurn = turn;
                best = j;
            }
        }
        if (bestTurn > tol_.area) triangles_.push_back({Prev(best), best, Next(best)});
        int after = Next(best);
        Remove(best);
        return after;
    }

    const std::vector<Vec2>& pts_;
    Tolerances tol_;
    std::vector<int> prev_, next_;
    std::vector<bool> reflex_;
    int remaining_ = 0;
    std::vector<std::vector<int>> triangles_;
};

uint64_t EdgeKey(int a, int b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

std::vector<int> StartingAt(const std::vector<int>& poly, int value) {
    auto it = std::find(poly.begin(), poly.end(), value);
    std::vector<int> out(it, poly.end());
    out.insert(out.end(), poly.begin(), it);
    return out;
}

// Greedy merging of neighbouring convex pieces across their shared edges (Hertel-Mehlhorn).
class Merger {
public:
    Merger(const std::vector<Vec2>& pts, const Tolerances& tol, size_t maxVertices, std::vector<std::vector<int>> polys)
        : pts_(pts), tol_(tol), max_(maxVertices), polys_(std::move(polys)), alive_(polys_.size(), true) {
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
            if (poly.size() + polys_[m].size() - 2 > max_ || !JoinsConvexly(poly, j, polys_[m], a, b)) continue;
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
    size_t max_;
    std::vector<std::vector<int>> polys_;
    std::vector<bool> alive_;
    std::unordered_map<uint64_t, size_t> owner_;
};

// Whether two edges that share no corner cross or touch.
bool SegmentsMeet(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > 0) != (d2 > 0) || d1 == 0 || d2 == 0) && ((d3 > 0) != (d4 > 0) || d3 == 0 || d4 == 0) &&
           std::min(a.x, b.x) <= std::max(c.x, d.x) && std::min(c.x, d.x) <= std::max(a.x, b.x) &&
           std::min(a.y, b.y) <= std::max(c.y, d.y) && std::min(c.y, d.y) <= std::max(a.y, b.y);
}

bool CrossesItself(const std::vector<Vec2>& loop) {
    // Sweep the edges by their left end: only edges whose x ranges overlap are compared.
    const size_t n = loop.size();
    auto left = [&](size_t e) { return std::min(loop[e].x, loop[(e + 1) % n].x); };
    auto right = [&](size_t e) { return std::max(loop[e].x, loop[(e + 1) % n].x); };
    std::vector<size_t> order(n);
    for (size_t e = 0; e < n; ++e) order[e] = e;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return left(a) < left(b); });
    for (size_t k = 0; k < n; ++k) {
        const size_t a = order[k];
        for (size_t m = k + 1; m < n && left(order[m]) <= right(a); ++m) {
            const size_t b = order[m];
            const size_t gap = a > b ? a - b : b - a;
            if (gap == 1 || gap == n - 1) continue;  // neighbours share a corner
            if (SegmentsMeet(loop[a], loop[(a + 1) % n], loop[b], loop[(b + 1) % n])) return true;
        }
    }
    return false;
}

bool AllFinite(const std::vector<Vec2>& points) {
    return std::all_of(points.begin(), points.end(), [](Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

}  // namespace

float TwiceSignedArea(const std::vector<Vec2>& loop) {
    float sum = 0.0f;
    for (size_t i = 0; i < loop.size(); ++i) {
        Vec2 a = loop[i], b = loop[(i + 1) % loop.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

bool LoopContains(const std::vector<Vec2>& loop, Vec2 point) {
    bool inside = false;
    for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        Vec2 a = loop[i], b = loop[j];
        if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

ConvexPieces SplitIntoConvexPieces(const std::vector<Vec2>& outline, size_t maxVertices) {
    ConvexPieces result;
    maxVertices = std::max<size_t>(maxVertices, 3);
    if (outline.size() < 3 || !AllFinite(outline)) {
        result.problem = OutlineProblem::Degenerate;
        return result;
    }
    Tolerances tol = TolerancesFor(outline);
    std::vector<Vec2> pts = Clean(outline, tol);
    float area2 = pts.size() >= 3 ? TwiceSignedArea(pts) : 0.0f;
    if (pts.size() < 3 || std::fabs(area2) <= tol.area) {
        result.problem = OutlineProblem::Degenerate;
        return result;
    }
    if (area2 < 0.0f) std::reverse(pts.begin(), pts.end());

    bool stuck = false;
    auto triangles = EarClipper(pts, tol).Run(stuck);
    if (stuck || CrossesItself(pts)) result.problem = OutlineProblem::NotSimple;
    for (auto& poly : Merger(pts, tol, maxVertices, std::move(triangles)).Run()) {
        std::vector<Vec2> piece;
        for (int i : poly) piece.push_back(pts[static_cast<size_t>(i)]);
        piece = Clean(std::move(piece), tol);
        if (piece.size() >= 3) result.pieces.push_back(std::move(piece));
    }
    if (result.pieces.empty()) result.problem = OutlineProblem::Degenerate;
    return result;
}

}  // namespace engine::physics2d
