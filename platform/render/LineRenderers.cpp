/*
 * Guards index access to a line's points, gives those points in world space, and ages and extends
 * a trail as its object moves. The line's setter and getter share one range check that logs a bad
 * index. The trail's points stay in time order because LateUpdate erases from the front and
 * appends at the back.
 */
#include "platform/render/LineRenderers.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"

namespace engine {

namespace {
bool InRange(const LineRenderer& line, int index, const char* what) {
    if (index >= 0 && index < line.positionCount()) return true;
    LogWarning("render", std::string(what) + " position " + std::to_string(index) + " of the line on '" +
                             line.gameObject().name() + "', which has " + std::to_string(line.positionCount()));
    return false;
}
}  // namespace

void LineRenderer::SetPosition(int index, const Vec3& position) {
    if (InRange(*this, index, "cannot set")) positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    return InRange(*this, index, "cannot read") ? positions[static_cast<size_t>(index)] : Vec3(0.0f);
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<Vec3> world;
    world.reserve(positions.size());
    const Transform& t = transform();
    for (const Vec3& p : positions) world.push_back(t.TransformPoint(p));
    return world;
}

void TrailRenderer::LateUpdate() {
    const double now = Behaviour::time().time;
    // Points are in the order they were left, so the old ones are a prefix.
    const auto fresh = std::find_if(points_.begin(), points_.end(),
                                    [&](const Point& p) { return now - p.time <= static_cast<double>(time); });
    // With `time` 5 and now 12, a point left at 6 goes and one left at 7 stays; if none is fresh,
    // all go.
    points_.erase(points_.begin(), fresh);
    // Tested after the expiry above, so a trail that stops emitting still runs out.
    if (!emitting || !(time > 0.0f)) return;
    const Vec3 here = transform().position();
    if (points_.empty() || glm::distance(points_.back().position, here) > std::max(0.0f, minVertexDistance))
        points_.push_back({here, now});
}

}  // namespace engine
