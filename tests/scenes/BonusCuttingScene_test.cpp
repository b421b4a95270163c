// The scissor's path round the fabric: for each side of the pattern, in order, one straight
// crossing along that side's line from the loop round the fabric to the loop again, and between
// crossings only the loop itself, so the scissor never enters the fabric but to cut a side.
#include <gtest/gtest.h>

#include <cmath>

#include "scenes/BonusCuttingScene.h"

using engine::Vec2;

namespace {

bool OnLoop(Vec2 p, Vec2 h) {
    const float eps = 1e-4f;
    const bool inside = std::fabs(p.x) <= h.x + eps && std::fabs(p.y) <= h.y + eps;
    return inside && (std::fabs(std::fabs(p.x) - h.x) < eps || std::fabs(std::fabs(p.y) - h.y) < eps);
}

// Two points of the loop joined by a straight stretch of it: both on one of its edges.
bool SameEdge(Vec2 a, Vec2 b, Vec2 h) {
    const float eps = 1e-4f;
    for (float side : {-1.0f, 1.0f})
        if ((std::fabs(a.x - side * h.x) < eps && std::fabs(b.x - side * h.x) < eps) ||
            (std::fabs(a.y - side * h.y) < eps && std::fabs(b.y - side * h.y) < eps))
            return true;
    return false;
}

float OffLine(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 d = glm::normalize(b - a);
    return std::fabs((p.x - a.x) * d.y - (p.y - a.y) * d.x);
}

}  // namespace

TEST(ScissorPath, CrossesTheFabricOnceAlongEachSideAndOtherwiseKeepsToTheLoop) {
    const Vec2 h{3.5f, 5.0f};
    const std::vector<std::vector<Vec2>> patterns = {
        {{-1.6f, -4.0f}, {1.6f, -4.0f}, {1.05f, 0.8f}, {-1.05f, 0.8f}},  // the shipped skirt
        {{0.0f, 3.0f}, {-2.0f, -2.0f}, {2.0f, -2.0f}},                    // a triangle, wound the other way
        {{-1.0f, -3.0f}, {1.0f, -3.0f}, {2.0f, 0.0f}, {1.0f, 3.0f}, {-1.0f, 3.0f}, {-2.0f, 0.0f}},  // a hexagon
    };
    for (const auto& pattern : patterns) {
        SCOPED_TRACE(pattern.size());
        const ScissorPath plan = PlanScissorPath(pattern, h);
        ASSERT_EQ(plan.crossingStarts.size(), pattern.size());
        for (const Vec2& p : plan.points) EXPECT_TRUE(OnLoop(p, h)) << p.x << ", " << p.y;
        // Walk the path: crossing k begins where the distance reaches crossingStarts[k].
        std::vector<bool> crossing(plan.points.size(), false);
        float along = 0.0f;
        size_t k = 0;
        for (size_t i = 0; i + 1 < plan.points.size(); ++i) {
            if (k < plan.crossingStarts.size() && std::fabs(along - plan.crossingStarts[k]) < 1e-3f) {
                const Vec2 a = pattern[k], b = pattern[(k + 1) % pattern.size()];
                EXPECT_LT(OffLine(plan.points[i], a, b), 1e-3f) << "crossing " << k << " starts on its side's line";
                EXPECT_LT(OffLine(plan.points[i + 1], a, b), 1e-3f) << "and ends on it";
                crossing[i] = true;
                ++k;
            }
            along += glm::distance(plan.points[i], plan.points[i + 1]);
        }
        EXPECT_EQ(k, pattern.size()) << "every crossing was found where its distance says";
        for (size_t i = 0; i + 1 < plan.points.size(); ++i) {
            if (crossing[i]) continue;
            EXPECT_TRUE(SameEdge(plan.points[i], plan.points[i + 1], h)) << "segment " << i;
        }
    }
}
