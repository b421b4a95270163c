/*
 * Builds a camera rig with chosen targets and checks where it heads and how wide the view becomes.
 * The first two tests let the world run until the easing has settled, while the third calls the
 * rig's methods directly to see the effect of each call. The expected view angle is 60 degrees
 * plus the required size.
 */
#include <gtest/gtest.h>

#include "behaviours/CameraControllerRig.h"
#include "support/World.h"

using engine::Vec3;
using testing_support::World;

namespace {

// Plain pointers to objects that the scene owns, valid only as long as its World. Each test
// declares a Rig first and fills it while the World is being built.
struct Rig {
    CameraControllerRig* rig = nullptr;
    engine::Camera* camera = nullptr;
    std::vector<engine::SceneObject*> targets;
};

Rig BuildRig(engine::Scene& s, std::vector<Vec3> targets, float aspect) {
    Rig r;
    auto& rigObject = s.CreateObject("rig");
    r.rig = &rigObject.AddComponent<CameraControllerRig>();
    auto& cam = s.CreateObject("camera", &rigObject);
    r.camera = &cam.AddComponent<engine::Camera>();
    // The aspect is fixed because the required size depends on it.
    r.camera->set_aspect(aspect);
    for (size_t i = 0; i < targets.size(); ++i) {
        auto& t = s.CreateObject("target" + std::to_string(i));
        t.transform().set_position(targets[i]);
        r.rig->targets.emplace_back(t);
        r.targets.push_back(&t);
    }
    return r;
}

}  // namespace

TEST(CameraControllerRig, WithNoActiveTargetsItHeadsForTheOffsetPointAtTheNarrowestView) {
    Rig r;
    World world([&](engine::Scene& s) {
        r = BuildRig(s, {{5, 5, 5}}, 1.0f);
        r.rig->playerStartCamOffsetX = 1;
        r.rig->playerStartCamOffsetY = 2;
        r.rig->playerStartCamOffsetZ = 3;
    });
    r.targets[0]->SetActive(false);  // its own flag off: ignored
    // 300 frames are five seconds, enough for position and zoom to settle within the tolerances.
    world.Step(300);
    // The z offset is subtracted: 3 puts the goal at -3. The target at (5, 5, 5) has no share in
    // it.
    EXPECT_TRUE(engine::PositionsEqual(r.rig->desiredPosition, Vec3(1, 2, -3)));
    EXPECT_NEAR(glm::length(r.rig->transform().position() - Vec3(1, 2, -3)), 0.0f, 1e-3f);
    // 6.5 is the smallest size, used here because no target asks for more. It gives the view angle
    // 60 + 6.5 = 66.5.
    EXPECT_FLOAT_EQ(r.rig->FindRequiredSize(), 6.5f);
    EXPECT_NEAR(r.camera->fieldOfView, 66.5f, 1e-3f);
    EXPECT_EQ(r.rig->camWidth, r.camera->pixelWidth());
}

TEST(CameraControllerRig, TwoTargetsTwentyApartAtAspectTwoNeedSizeNineAndSixtyNineDegrees) {
    Rig r;
    World world([&](engine::Scene& s) { r = BuildRig(s, {{-10, 3, 0}, {10, 3, 0}}, 2.0f); });
    world.Step(300);
    EXPECT_TRUE(engine::PositionsEqual(r.rig->desiredPosition, Vec3(0, 3, 0)));
    // Each target is 10 from the middle, and 10 / 2 + 4 = 9.
    EXPECT_FLOAT_EQ(r.rig->FindRequiredSize(), 9.0f);
    EXPECT_NEAR(r.camera->fieldOfView, 69.0f, 1e-3f);
    // The zoom eases there: a frame after a target jumps away the view has not caught up yet.
    r.targets[1]->transform().set_position({30, 3, 0});
    world.Step();
    EXPECT_GT(r.camera->fieldOfView, 69.0f);
    EXPECT_LT(r.camera->fieldOfView, 60.0f + r.rig->FindRequiredSize());
}

TEST(CameraControllerRig, ExplodeZoomAddsItsOffsetEachCallUntilItsTimeIsUpAndTheStartWritesTheAspect) {
    Rig r;
    World world([&](engine::Scene& s) { r = BuildRig(s, {{-10, 0, 0}, {10, 0, 0}}, 2.0f); });
    world.Step();
    r.rig->playerExplodeCamOffsetY = 1;
    r.rig->playerExplodeCamOffsetZ = 2;
    r.rig->camZoomExplodeDuration = 0.05f;
    r.rig->isCamExplodeZooming = true;
    r.rig->desiredPosition = Vec3(0);
    // No frame is stepped between these calls, so they alone change the goal. Each one within the
    // duration adds (0, 1, -2), and two give (0, 2, -4).
    r.rig->ZoomAfterExplode();  // 0.02 s
    r.rig->ZoomAfterExplode();  // 0.04 s
    EXPECT_TRUE(engine::PositionsEqual(r.rig->desiredPosition, Vec3(0, 2, -4)));
    r.rig->ZoomAfterExplode();  // 0.06 s: past the duration
    EXPECT_TRUE(engine::PositionsEqual(r.rig->desiredPosition, Vec3(0, 2, -4)));

    r.rig->playerStartCamOffsetY = 1;
    r.rig->playerStartCamOffsetZ = 2;
    r.rig->SetStartPositionAndSize();
    // The goal is the average plus the offset; the start puts the rig there and moves it by the
    // offset once more; the required size lands in the aspect ratio (10 / 2 + 4 = 9).
    EXPECT_NEAR(glm::length(r.rig->transform().position() - Vec3(0, 2, -4)), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(r.camera->aspect(), 9.0f);
}
