/*
 * Runs a moving object through a small world frame by frame and checks which points its trail
 * keeps, then checks how a line places its positions. The trail tests share a fixture whose scene
 * callback builds one object with a mover and a trail. They change either part between steps, then
 * read the points against the engine's clock. The line test needs no world and works on a bare
 * template object.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/LineRenderers.h"
#include "support/World.h"

using engine::Scene;
using engine::SceneObject;
using engine::TrailRenderer;
using engine::Vec3;
using testing_support::World;

namespace {

// Moves its object along +x by `step` every frame.
class Slider final : public engine::Behaviour {
    ENGINE_COMPONENT(Slider)
public:
    float step = 0.06f;
    // The step is not scaled by frame time, so the tests can count distance in frames.
    void Update() override { transform().Translate({step, 0, 0}); }
};

struct TrailWorld {
    World world{[](Scene& s) {
        SceneObject& o = s.CreateObject("scissor");
        o.AddComponent<Slider>();
        auto& trail = o.AddComponent<TrailRenderer>();
        trail.time = 0.5f;
        trail.minVertexDistance = 0.1f;
    }};
    // Found by name on each call and dereferenced unchecked, so the object must still be in the
    // scene.
    TrailRenderer& trail() { return *world.scene().Find("scissor")->GetComponent<TrailRenderer>(); }
    Slider& slider() { return *world.scene().Find("scissor")->GetComponent<Slider>(); }
    double now() { return world.engine().time().time; }
};

}  // namespace

TEST(TrailRenderer, LeavesAPointPerMinimumDistanceAndDropsPointsOlderThanItsTime) {
    TrailWorld w;
    w.world.Step(60);  // one second, moving 0.06 a frame
    const auto& points = w.trail().points();
    ASSERT_FALSE(points.empty());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_LE(w.now() - points[i].time, 0.5 + 1e-9) << "point " << i << " should have dropped";
        if (i > 0) {
            // One frame covers 0.06, short of 0.1, and two cover 0.12, so a point falls on every
            // second frame.
            EXPECT_GT(glm::distance(points[i].position, points[i - 1].position), 0.1f);
        }
    }
    // Half a second of points, one every other frame: about 15.
    EXPECT_GE(points.size(), 14u);
    EXPECT_LE(points.size(), 16u);
    EXPECT_LE(glm::distance(points.back().position, w.trail().transform().position()), 0.1f + 1e-5f)
        << "the newest point is never farther behind than the minimum distance";

    w.trail().Clear();
    EXPECT_TRUE(w.trail().points().empty());
}

TEST(TrailRenderer, NotEmittingAddsNothingAndTheOldPointsStillAgeOut) {
    TrailWorld w;
    w.world.Step(10);
    w.trail().emitting = false;
    const size_t before = w.trail().points().size();
    w.world.Step(5);
    EXPECT_LE(w.trail().points().size(), before);
    w.world.Step(30);
    // Emission has been off for 35 frames, about 0.58 s at sixty a second, so even the newest
    // point is older than 0.5 s.
    EXPECT_TRUE(w.trail().points().empty());

    // A standing object leaves one point and no more.
    w.slider().step = 0.0f;
    // The mover is stopped first, so the distance to the first new point stays 0 and never reaches
    // the 0.1 needed for another.
    w.trail().emitting = true;
    w.world.Step(10);
    EXPECT_EQ(w.trail().points().size(), 1u);
}

TEST(TrailRenderer, ASwitchedOffTrailRecordsNothing) {
    TrailWorld w;
    w.trail().set_enabled(false);
    w.world.Step(20);
    EXPECT_TRUE(w.trail().points().empty());
}

TEST(LineRenderer, PositionsInTheObjectsSpaceArePlacedAndBadIndicesAreLogged) {
    auto object = engine::MakeTemplate("line");
    auto& line = object->AddComponent<engine::LineRenderer>();
    object->transform().set_position({1, 2, 3});
    line.positions = {{0, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(line.WorldPositions()[1], Vec3(1, 0, 0));
    line.useWorldSpace = false;
    EXPECT_EQ(line.WorldPositions()[1], Vec3(2, 2, 3));
    engine::LogCapture log;
    line.SetPosition(2, {5, 5, 5});
    EXPECT_EQ(line.GetPosition(-1), Vec3(0.0f));
    // Index 2 is one past the end and -1 lies before the start: each logs once, the write adds no
    // position and the read gives zero.
    EXPECT_EQ(log.Count("position"), 2u);
    EXPECT_EQ(line.positionCount(), 2);
}
