/*
 * Measures a list of points as a polyline by running distance, and places such a polyline in the
 * world for a scene object. Queries by time become distances, Settle folds a distance into the
 * path's range, and SegmentAt then finds the segment to interpolate or take a direction from.
 * PathProvider keeps local points and rebuilds the measured path on request when the points or the
 * placement changed.
 */
#include "platform/packages/path/VertexPath.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace engine {

VertexPath::VertexPath(std::vector<Vec3> points, bool closed) : points_(std::move(points)), closed_(closed) {
    // Repeating the first point gives the closing segment a length of its own: a unit square holds
    // five points and running distances 0 to 4.
    if (closed_ && !points_.empty()) points_.push_back(points_.front());
    cumulative_.reserve(points_.size());
    float total = 0.0f;
    for (size_t i = 0; i < points_.size(); ++i) {
        if (i > 0) total += glm::length(points_[i] - points_[i - 1]);
        cumulative_.push_back(total);
    }
}

Vec3 VertexPath::GetPoint(int index) const {
    if (points_.empty()) return Vec3(0.0f);
    return points_[static_cast<size_t>(Clamp(index, 0, pointCount() - 1))];
}

float VertexPath::Settle(float distance, EndOfPath end) const {
    const float total = length();
    if (std::isnan(distance) || (end != EndOfPath::Stop && std::isinf(distance))) {
        LogWarning("path", "a distance along a path was not a number; the start was used");
        return 0.0f;
    }
    if (total <= 0.0f) return 0.0f;
    // On a path of length 10, Loop turns 23 into 3 and -2 into 8; Reverse folds over 20, so 13
    // becomes 7, and -2 becomes 18, then 2. The clamps absorb rounding.
    switch (end) {
        case EndOfPath::Stop:
            return Clamp(distance, 0.0f, total);
        case EndOfPath::Loop:
            return Clamp(distance - total * std::floor(distance / total), 0.0f, total);
        case EndOfPath::Reverse: {
            float m = distance - 2.0f * total * std::floor(distance / (2.0f * total));
            return Clamp(m <= total ? m : 2.0f * total - m, 0.0f, total);
        }
    }
    return 0.0f;
}

size_t VertexPath::SegmentAt(float settled) const {
    // The segment whose start is the last point at or before `settled`; at the very end, the last
    // segment that has any length.
    auto after = std::upper_bound(cumulative_.begin(), cumulative_.end(), settled);
    // Callers ensure at least two points, or the subtraction below would wrap. With running
    // distances {0, 2, 2, 5}, a distance of 2 selects the last segment, stepping over the empty
    // one.
    size_t i = static_cast<size_t>(std::max<std::ptrdiff_t>(0, (after - cumulative_.begin()) - 1));
    i = std::min(i, points_.size() - 2);
    while (i > 0 && cumulative_[i + 1] - cumulative_[i] <= 0.0f) --i;
    return i;
}

Vec3 VertexPath::GetPointAtDistance(float distance, EndOfPath end) const {
    if (points_.size() < 2) return GetPoint(0);
    const float s = Settle(distance, end);
    const size_t i = SegmentAt(s);
    const float span = cumulative_[i + 1] - cumulative_[i];
    const float t = span > 0.0f ? (s - cumulative_[i]) / span : 0.0f;
    if (t >= 1.0f) return points_[i + 1];  // exactly the point, so "reached the end" tests hold
    return LerpUnclamped(points_[i], points_[i + 1], std::max(t, 0.0f));
}

Vec3 VertexPath::GetDirectionAtDistance(float distance, EndOfPath end) const {
    if (points_.size() < 2 || length() <= 0.0f) return kForward;
    size_t i = SegmentAt(Settle(distance, end));
    Vec3 dir = glm::normalize(points_[i + 1] - points_[i]);
    if (end == EndOfPath::Reverse && std::isfinite(distance)) {
        // On the way back the travel runs against the points.
        float lap = std::floor(distance / length());
        // Odd laps run backwards. The test is against 0 because -1 % 2 is -1: at length 10,
        // distance 13 is lap 1 and -2 is lap -1.
        if (static_cast<long long>(lap) % 2 != 0) dir = -dir;
    }
    return dir;
}

Vec3 VertexPath::GetPointAtTime(float time, EndOfPath end) const {
    // The distance is already settled, so Stop is used; a second Loop pass would turn the full
    // length into 0.
    return GetPointAtDistance(DistanceAtTime(time, end), EndOfPath::Stop);
}

Vec3 VertexPath::GetDirectionAtTime(float time, EndOfPath end) const {
    if (std::isnan(time)) return GetDirectionAtDistance(NAN, end);
    // The distance goes on unsettled, because the lap it falls in decides the direction under
    // Reverse.
    return GetDirectionAtDistance(time * length(), end);
}

float VertexPath::TimeAtDistance(float distance, EndOfPath end) const {
    const float total = length();
    const float s = Settle(distance, end);
    return total > 0.0f ? s / total : 0.0f;
}

float VertexPath::DistanceAtTime(float time, EndOfPath end) const {
    if (std::isnan(time)) return Settle(NAN, end);
    return Settle(time * length(), end);
}

float VertexPath::ClosestDistanceAlongPath(const Vec3& point) const {
    if (points_.size() < 2) return 0.0f;
    float best = INFINITY, bestDistance = 0.0f;
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        Vec3 a = points_[i], ab = points_[i + 1] - a;
        float len2 = glm::dot(ab, ab);
        float t = len2 > 0.0f ? Clamp01(glm::dot(point - a, ab) / len2) : 0.0f;
        Vec3 d = a + ab * t - point;
        float d2 = glm::dot(d, d);
        // The strict test keeps the earliest of equally near spots, so the start point of a closed
        // path gives 0, not the full length.
        if (d2 < best) {
            best = d2;
            bestDistance = cumulative_[i] + t * (cumulative_[i + 1] - cumulative_[i]);
        }
    }
    return bestDistance;
}

// ---- PathProvider ------------------------------------------------------------------------------

void PathProvider::SetPoints(std::vector<Vec3> localPoints, bool closed) {
    localPoints_ = std::move(localPoints);
    closed_ = closed;
    cacheValid_ = false;
}

const VertexPath& PathProvider::path() const {
    const Mat4 placement = transform().LocalToWorld();
    // Points are measured after the transform, so distances are in world units, scale included.
    // The returned reference is to the cache, whose contents a later call may replace.
    if (!cacheValid_ || placement != cachedPlacement_) {
        std::vector<Vec3> world;
        world.reserve(localPoints_.size());
        for (const Vec3& p : localPoints_) world.push_back(Vec3(placement * Vec4(p, 1.0f)));
        cached_ = VertexPath(std::move(world), closed_);
        cachedPlacement_ = placement;
        cacheValid_ = true;
    }
    return cached_;
}

}  // namespace engine
