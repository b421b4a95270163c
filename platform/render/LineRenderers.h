// Lines and trails: ribbons drawn through a list of points, facing the camera.
//
// A `LineRenderer` draws the points it is given, in world space or in its object's space. A
// `TrailRenderer` draws the path its object has moved along: it needs a step after every frame's
// updates, so unlike the other renderers it is a behaviour (its drawing materials are
// MaterialSlots with the renderers' own-instance rule), and switching it off (set_enabled) both
// hides it and stops it recording. The renderer finds trails beside the Renderer components.
//
// Trail points carry the game time (seconds) at which they were left. Each LateUpdate, points
// older than `time` drop, and while `emitting`, a point is added where the object now is when it
// has moved more than `minVertexDistance` from the last one (the first point at once). The drawn
// ribbon runs from the oldest point through the newest to the object's current position.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MaterialSlots.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Component.h"

namespace engine {

class LineRenderer final : public Renderer {
    ENGINE_COMPONENT(LineRenderer)
public:
    std::vector<Vec3> positions;
    bool useWorldSpace = true;  // false: positions are in the object's space
    bool loop = false;          // join the last point to the first
    float startWidth = 0.1f, endWidth = 0.1f;  // world units
    Color startColor = Color::White(), endColor = Color::White();

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Out-of-range indices are ignored (with a log line); Get gives the origin for them.
    void SetPosition(int index, const Vec3& position);
    Vec3 GetPosition(int index) const;
    // The positions in world space, whichever space they are kept in.
    std::vector<Vec3> WorldPositions() const;
};

class TrailRenderer final : public Behaviour, public MaterialSlots {
    ENGINE_COMPONENT(TrailRenderer)
public:
    struct Point {
        Vec3 position;  // world space
        double time;    // game seconds when it was left
    };

    float time = 5.0f;               // seconds a point lasts
    float minVertexDistance = 0.1f;  // world units moved before a new point
    bool emitting = true;
    float startWidth = 1.0f, endWidth = 0.0f;  // at the head and at the oldest point
    Color startColor = Color::White(), endColor = Color::White();

    const std::vector<Point>& points() const { return points_; }
    int positionCount() const { return static_cast<int>(points_.size()); }
    void Clear() { points_.clear(); }

    void LateUpdate() override;

private:
    std::vector<Point> points_;
};

}  // namespace engine
