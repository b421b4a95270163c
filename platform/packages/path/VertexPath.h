// The path package: a vertex path (a polyline walked at constant speed) and a component that
// provides one placed with its scene object.
//
// Contract
// - Points are world units. Distances run along the polyline from its first point; time is the
//   fraction of the total length, 0 at the start and 1 at the end.
// - A closed path adds the segment from its last given point back to its first, and lists that
//   first point again at the end: point count is the given count + 1, and the last point is where
//   walking the path ends, for closed and open paths alike.
// - What happens past either end is the caller's choice (EndOfPath), Stop unless asked: a distance
//   or time beyond the end stops at the end, and before the start stops at the start. Loop wraps
//   round to the start (on open paths too: it jumps back); Reverse walks back and forth. Closed
//   paths do not wrap by themselves.
// - Repeated points make segments of no length, which are skipped: they never give a direction.
// - An empty path answers every question with the origin (a direction of +z, a length of 0); a
//   path of one point answers with that point. A distance or time that is not a number logs one
//   line and is taken as 0.
// - A VertexPath is a value: it copies freely and never changes after it is made.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {

enum class EndOfPath { Stop, Loop, Reverse };

class VertexPath {
public:
    VertexPath() = default;
    explicit VertexPath(std::vector<Vec3> points, bool closed = false);

    int pointCount() const { return static_cast<int>(points_.size()); }
    bool isClosed() const { return closed_; }
    float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
    // The point at `index`, clamped into the list (the origin when the path is empty).
    Vec3 GetPoint(int index) const;
    const std::vector<Vec3>& points() const { return points_; }
    // The distance along the path at each point (0 at the first).
    const std::vector<float>& cumulativeLengths() const { return cumulative_; }

    Vec3 GetPointAtDistance(float distance, EndOfPath end = EndOfPath::Stop) const;
    // The unit direction of travel at `distance` (at a point between two segments: the next one).
    Vec3 GetDirectionAtDistance(float distance, EndOfPath end = EndOfPath::Stop) const;
    Vec3 GetPointAtTime(float time, EndOfPath end = EndOfPath::Stop) const;
    Vec3 GetDirectionAtTime(float time, EndOfPath end = EndOfPath::Stop) const;

    // Time <-> distance, after applying `end` (so the result lies in [0, 1] or [0, length]).
    float TimeAtDistance(float distance, EndOfPath end = EndOfPath::Stop) const;
    float DistanceAtTime(float time, EndOfPath end = EndOfPath::Stop) const;

    // The distance along the path of its point nearest to `point` (the first one on ties).
    float ClosestDistanceAlongPath(const Vec3& point) const;

private:
    // The distance brought into [0, length] by the end rule.
    float Settle(float distance, EndOfPath end) const;
    // The segment (index of its start point) that `settled` lies on, skipping empty segments.
    size_t SegmentAt(float settled) const;

    std::vector<Vec3> points_;
    std::vector<float> cumulative_;
    bool closed_ = false;
};

// A path placed with its object: the points are in the object's local space, and path() is the
// path in world space, remade when the points or the object's placement change.
class PathProvider final : public Component {
    ENGINE_COMPONENT(PathProvider)
public:
    PathProvider() = default;
    PathProvider(const PathProvider& other) = default;

    void SetPoints(std::vector<Vec3> localPoints, bool closed = false);
    const std::vector<Vec3>& localPoints() const { return localPoints_; }
    bool closed() const { return closed_; }

    const VertexPath& path() const;

private:
    std::vector<Vec3> localPoints_;
    bool closed_ = false;
    // The world path and the placement it was made with.
    mutable VertexPath cached_;
    mutable Mat4 cachedPlacement_{0.0f};
    mutable bool cacheValid_ = false;
};

}  // namespace engine
