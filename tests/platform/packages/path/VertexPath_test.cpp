/*
 * Checks travel along a polyline by distance, by time as a fraction of its length, and by nearest
 * point. Most cases use an L-shaped path of length 7, whose answers can be followed by hand under
 * the three end rules: stop, loop and reverse. Other tests cover closed paths, repeated points,
 * empty and single-point paths, and distances that are not finite. The last ones walk a follower
 * to the end frame by frame and check that a provider places its points with its object's
 * transform.
 */
#include "platform/packages/path/VertexPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/World.h"

using engine::EndOfPath;
using engine::Vec3;
using engine::VertexPath;

namespace {

void ExpectNear(const Vec3& actual, const Vec3& expected, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " axis " << i;
}

// An L: 3 units along x, then 4 along y; 7 in all.
VertexPath Ell() { return VertexPath({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}); }

// One query and what it should give: a distance, the rule for going past the ends, and the
// expected point and direction.
struct WalkCase {
    float distance;
    EndOfPath end;
    Vec3 point;
    Vec3 direction;
};

}  // namespace

TEST(VertexPath, PointsAndDirectionsAlongAnOpenPath) {
    const VertexPath path = Ell();
    EXPECT_EQ(path.pointCount(), 3);
    EXPECT_FLOAT_EQ(path.length(), 7.0f);
    // Loop takes the distance modulo 7: 8 becomes 1, and -1 becomes 6, which is (3, 3, 0). Reverse
    // repeats every 14: 8 becomes 14 - 8 = 6 with the direction negated, and 15 becomes 1, heading
    // forward again.
    const std::vector<WalkCase> cases{
        {-1.0f, EndOfPath::Stop, {0, 0, 0}, {1, 0, 0}},  // before the start: the start
        {0.0f, EndOfPath::Stop, {0, 0, 0}, {1, 0, 0}},
        {1.5f, EndOfPath::Stop, {1.5f, 0, 0}, {1, 0, 0}},
        {3.0f, EndOfPath::Stop, {3, 0, 0}, {0, 1, 0}},  // at a corner: the next segment's way
        {5.0f, EndOfPath::Stop, {3, 2, 0}, {0, 1, 0}},
        {7.0f, EndOfPath::Stop, {3, 4, 0}, {0, 1, 0}},
        {100.0f, EndOfPath::Stop, {3, 4, 0}, {0, 1, 0}},  // stops at the end
        {INFINITY, EndOfPath::Stop, {3, 4, 0}, {0, 1, 0}},
        {8.0f, EndOfPath::Loop, {1, 0, 0}, {1, 0, 0}},  // wraps to the start
        {-1.0f, EndOfPath::Loop, {3, 3, 0}, {0, 1, 0}},
        {8.0f, EndOfPath::Reverse, {3, 3, 0}, {0, -1, 0}},  // walking back
        {15.0f, EndOfPath::Reverse, {1, 0, 0}, {1, 0, 0}},  // and forth again
    };
    for (const auto& c : cases) {
        // A failure inside ExpectNear reports the helper's line, so this text is what identifies
        // the case.
        const std::string what = "distance " + std::to_string(c.distance) + " end " + std::to_string(int(c.end));
        ExpectNear(path.GetPointAtDistance(c.distance, c.end), c.point, what);
        ExpectNear(path.GetDirectionAtDistance(c.distance, c.end), c.direction, what);
    }
    // Points by index are clamped into the list.
    ExpectNear(path.GetPoint(-5), {0, 0, 0}, "index -5");
    ExpectNear(path.GetPoint(1), {3, 0, 0}, "index 1");
    ExpectNear(path.GetPoint(99), {3, 4, 0}, "index 99");
}

TEST(VertexPath, TimeAndDistanceConvertBothWays) {
    const VertexPath path = Ell();
    EXPECT_FLOAT_EQ(path.TimeAtDistance(3.5f), 0.5f);
    EXPECT_FLOAT_EQ(path.DistanceAtTime(0.25f), 1.75f);
    EXPECT_FLOAT_EQ(path.DistanceAtTime(2.0f), 7.0f);  // stops at the end
    EXPECT_FLOAT_EQ(path.DistanceAtTime(-1.0f), 0.0f);
    // 10.5 wraps to 3.5, half of 7.
    EXPECT_FLOAT_EQ(path.TimeAtDistance(10.5f, EndOfPath::Loop), 0.5f);
    // Time 1.25 is distance 8.75, which on the way back is 14 - 8.75 = 5.25.
    EXPECT_FLOAT_EQ(path.DistanceAtTime(1.25f, EndOfPath::Reverse), 5.25f);
    // Includes both ends: under the default stop rule, time 1 has to come back as 1 and not wrap
    // to 0.
    for (float t : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(path.TimeAtDistance(path.DistanceAtTime(t)), t, 1e-6f);
    ExpectNear(path.GetPointAtTime(5.0f / 7.0f), {3, 2, 0}, "time 5/7");
    ExpectNear(path.GetDirectionAtTime(0.1f), {1, 0, 0}, "time 0.1");
}

TEST(VertexPath, AClosedPathEndsWhereItStarted) {
    const VertexPath square({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
    EXPECT_TRUE(square.isClosed());
    // Closing appends a copy of the first point, so four corners become five points and the fourth
    // side counts toward the length.
    EXPECT_EQ(square.pointCount(), 5);
    ExpectNear(square.GetPoint(square.pointCount() - 1), {0, 0, 0}, "last point");
    EXPECT_FLOAT_EQ(square.length(), 4.0f);
    ExpectNear(square.GetPointAtDistance(3.5f), {0, 0.5f, 0}, "on the closing side");
    ExpectNear(square.GetDirectionAtDistance(3.5f), {0, -1, 0}, "closing side's way");
    // Being closed does not imply looping; the default rule still stops at the end.
    ExpectNear(square.GetPointAtDistance(5.0f), {0, 0, 0}, "stops at the end");
    ExpectNear(square.GetPointAtDistance(5.0f, EndOfPath::Loop), {1, 0, 0}, "loops when asked");
}

TEST(VertexPath, RepeatedPointsNeverGiveADirection) {
    // Zero-length segments sit at the start, at the corner and at the end. A direction taken from
    // one of them would be a division by zero, so the nearest segment with length must supply it:
    // the next one at the start and corner, the previous one at the end.
    const VertexPath path({{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2, 2, 0}});
    EXPECT_FLOAT_EQ(path.length(), 4.0f);
    ExpectNear(path.GetDirectionAtDistance(0.0f), {1, 0, 0}, "start");
    ExpectNear(path.GetDirectionAtDistance(2.0f), {0, 1, 0}, "corner");
    ExpectNear(path.GetDirectionAtDistance(4.0f), {0, 1, 0}, "end");
    ExpectNear(path.GetPointAtDistance(4.0f), {2, 2, 0}, "end point");
}

TEST(VertexPath, ShortPathsAnswerSafely) {
    const VertexPath empty;
    EXPECT_EQ(empty.pointCount(), 0);
    EXPECT_EQ(empty.length(), 0.0f);
    ExpectNear(empty.GetPoint(0), {0, 0, 0}, "empty point");
    ExpectNear(empty.GetPointAtDistance(3.0f), {0, 0, 0}, "empty at distance");
    // With no segment to follow, the direction falls back to +z, which is still a unit vector.
    ExpectNear(empty.GetDirectionAtDistance(3.0f), {0, 0, 1}, "empty direction");
    EXPECT_EQ(empty.TimeAtDistance(3.0f), 0.0f);

    // A closed single point has length 0, so looping cannot take a remainder by the length and
    // must return the point itself.
    const VertexPath single({{1, 2, 3}}, true);
    ExpectNear(single.GetPointAtDistance(2.0f, EndOfPath::Loop), {1, 2, 3}, "single point");
    EXPECT_EQ(single.DistanceAtTime(0.5f), 0.0f);

    engine::LogCapture log;
    ExpectNear(Ell().GetPointAtDistance(NAN), {0, 0, 0}, "not a number");
    EXPECT_EQ(log.Count("not a number"), 1u);
    // Infinity has a clear answer when stopping, the last point, but no remainder when looping. It
    // is then treated like NaN: the start point and a logged message, the second in this capture.
    ExpectNear(Ell().GetPointAtDistance(INFINITY, EndOfPath::Loop), {0, 0, 0}, "endless loop");
    EXPECT_EQ(log.Count("not a number"), 2u);
}

TEST(VertexPath, ClosestDistanceAlongPath) {
    const VertexPath path = Ell();
    // The point projects onto the second side at (3, 2, 0), which is 3 + 2 along the path. The
    // next two are nearest to the path's ends and give 0 and 7.
    EXPECT_FLOAT_EQ(path.ClosestDistanceAlongPath({4, 2, 0}), 5.0f);
    EXPECT_FLOAT_EQ(path.ClosestDistanceAlongPath({-3, -3, 0}), 0.0f);
    EXPECT_FLOAT_EQ(path.ClosestDistanceAlongPath({1, 9, 0}), 7.0f);
}

// A follower that adds speed x frame time each frame reaches the last point exactly, and stays.
TEST(VertexPath, AFollowerStopsExactlyOnTheLastPoint) {
    // Coordinates with no exact binary form, so interpolating up to the end could miss the last
    // point by a rounding error. The path is about 11.3 long, which takes around 136 frames; the
    // cap of 10000 keeps a failure from looping forever.
    const VertexPath path({{0.3f, -1.7f, 0}, {2.9f, 1.1f, 0.5f}, {-4.2f, 3.3f, 0}}, false);
    const Vec3 last = path.GetPoint(path.pointCount() - 1);
    float travelled = 0.0f;
    int frames = 0;
    while (!engine::PositionsEqual(path.GetPointAtDistance(travelled), last) && frames < 10000) {
        travelled += 5.0f / 60.0f;
        ++frames;
    }
    EXPECT_LT(frames, 10000);
    // The end must not be reported before the full length has been travelled.
    EXPECT_GE(travelled, path.length());
    // An exact comparison: past the end, the stored last point has to come back unchanged.
    EXPECT_EQ(path.GetPointAtDistance(travelled + 10.0f), last);
}

TEST(PathProvider, GivesItsPointsPlacedWithItsObject) {
    testing_support::World world([](engine::Scene& s) {
        auto& o = s.CreateObject("pattern");
        o.transform().set_position({10, 0, 0});
        o.transform().set_localScale({2, 2, 2});
        o.AddComponent<engine::PathProvider>().SetPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    });
    engine::SceneObject& o = *world.scene().Find("pattern");
    auto* provider = o.GetComponent<engine::PathProvider>();
    EXPECT_FLOAT_EQ(provider->path().length(), 4.0f);
    // Local (1, 1, 0) is doubled by the scale and moved by 10, giving (12, 2, 0).
    ExpectNear(provider->path().GetPoint(2), {12, 2, 0}, "placed");
    o.transform().set_eulerAngles({0, 0, 90});
    // A quarter turn about z takes (1, 1) to (-1, 1), then scale and position give (8, 2, 0).
    // SetPoints was not called again, so the path has to follow the transform.
    ExpectNear(provider->path().GetPoint(2), {8, 2, 0}, "turned with its object");
    provider->SetPoints({{0, 0, 0}, {0, 3, 0}}, true);
    EXPECT_EQ(provider->path().pointCount(), 3);
    // Out 3 and back 3 is 6, doubled by the object's scale.
    EXPECT_FLOAT_EQ(provider->path().length(), 12.0f);
    // A copy elsewhere has its own placement.
    auto& copy = world.scene().Instantiate(o, Vec3(0, 0, 0), engine::Quat(1, 0, 0, 0));
    // The copy stands at the origin without the turn but keeps the scale of 2, so local (0, 3, 0)
    // becomes (0, 6, 0).
    ExpectNear(copy.GetComponent<engine::PathProvider>()->path().GetPoint(1), {0, 6, 0}, "copy");
}
