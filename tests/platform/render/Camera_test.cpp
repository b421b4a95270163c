/*
 * Checks that a camera's conversions between world and screen agree with each other and with its
 * matrices, and how cameras are chosen, ordered and rendered. The projection tests run once for
 * each lens: perspective or orthographic, drawing to the screen or to a texture. The other tests
 * build a small scene through World, usually fetch the camera with Camera::main, and change its
 * public settings between checks. The expected numbers rest on a 1080 x 1920 screen unless a test
 * replaces it or sets a target texture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "support/World.h"

using engine::Camera;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using testing_support::World;

namespace {

// Compares axis by axis, so a failure shows which coordinate is off; the text says which check it
// was.
void ExpectNear(const Vec3& a, const Vec3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// One row of the parameterised tests. The name becomes part of the test's name, so it must be
// unique and free of spaces.
struct Lens {
    const char* name;
    bool orthographic;
    bool toTexture;  // draws into a 640 x 480 target instead of the 1080 x 1920 screen
};

class CameraProjection : public ::testing::TestWithParam<Lens> {
protected:
    // A camera placed off the origin and turned, so that no axis lines up by accident.
    Camera& MakeCamera(Scene& s) {
        auto& object = s.CreateObject("cam");
        object.transform().set_position({2.0f, 3.0f, -10.0f});
        object.transform().set_eulerAngles({12.0f, -25.0f, 7.0f});
        auto& cam = object.AddComponent<Camera>();
        cam.orthographic = GetParam().orthographic;
        cam.fieldOfView = 55.0f;
        cam.orthographicSize = 4.0f;
        // The texture is wider than high while the screen is higher than wide, so taking the size
        // from the wrong one gives plainly wrong pixels.
        if (GetParam().toTexture) cam.targetTexture = std::make_shared<engine::RenderTexture>(640, 480);
        return cam;
    }
    World world;
};

}  // namespace

TEST_P(CameraProjection, WorldToScreenAndBackRoundTrips) {
    Camera& cam = MakeCamera(world.scene());
    const Vec3 eye = cam.transform().position();
    // The offsets are in the camera's own axes. Some points may fall outside the picture: with the
    // orthographic lens on the screen the half width is 4 * 1080 / 1920 = 2.25, so x = -3 maps to
    // 540 - 720 = -180. The mapping must not clamp, or the way back would miss the point.
    for (Vec3 offset : {Vec3(0, 0, 5), Vec3(1.5f, -2, 8), Vec3(-3, 1, 20), Vec3(0.2f, 0.1f, 0.5f)}) {
        // Rotating the offset before adding the position makes offset.z the distance along the
        // view direction, which is what screen.z has to return.
        const Vec3 world_ = eye + cam.transform().rotation() * offset;
        const Vec3 screen = cam.WorldToScreenPoint(world_);
        EXPECT_NEAR(screen.z, offset.z, 1e-3f) << "z is the depth along the view";
        ExpectNear(cam.ScreenToWorldPoint(screen), world_, 1e-3f, "round trip");
    }
}

TEST_P(CameraProjection, APointStraightAheadIsAtTheCentreAndTheCentreRayIsForward) {
    Camera& cam = MakeCamera(world.scene());
    const Vec3 ahead = cam.transform().position() + cam.transform().forward() * 7.0f;
    const Vec3 screen = cam.WorldToScreenPoint(ahead);
    // The centre is (540, 960) on the screen and (320, 240) in the texture.
    EXPECT_NEAR(screen.x, cam.pixelWidth() * 0.5f, 1e-3f);
    EXPECT_NEAR(screen.y, cam.pixelHeight() * 0.5f, 1e-3f);
    EXPECT_NEAR(screen.z, 7.0f, 1e-4f);

    const engine::Ray ray = cam.ScreenPointToRay({cam.pixelWidth() * 0.5f, cam.pixelHeight() * 0.5f});
    ExpectNear(ray.direction, cam.transform().forward(), 1e-5f, "centre ray");
    // Off centre, the ray still runs through the points that pixel shows.
    const Vec2 pixel{cam.pixelWidth() * 0.8f, cam.pixelHeight() * 0.3f};
    const engine::Ray side = cam.ScreenPointToRay(pixel);
    const Vec3 shown = cam.ScreenToWorldPoint({pixel.x, pixel.y, 12.0f});
    // Projects the shown point onto the ray to get its distance from the origin. GetPoint then
    // gives the nearest point of the ray, so any difference left is how far the ray misses. This
    // needs a direction of length 1, which the last check confirms.
    const float along = glm::dot(shown - side.origin, side.direction);
    ExpectNear(side.GetPoint(along), shown, 1e-3f, "off-centre ray");
    EXPECT_NEAR(glm::length(side.direction), 1.0f, 1e-5f);
}

TEST_P(CameraProjection, MatricesAgreeWithTheScreenMapping) {
    // The renderer draws with the matrices; game code converts with the functions. They must
    // put a point on the same pixel.
    Camera& cam = MakeCamera(world.scene());
    const Vec3 p = cam.transform().position() + cam.transform().rotation() * Vec3(1.0f, -0.5f, 6.0f);
    const Vec4 clip = cam.projectionMatrix() * cam.worldToCameraMatrix() * Vec4(p, 1.0f);
    // The perspective divide. It turns clip coordinates into the range -1 to 1 inside the view.
    const Vec3 ndc = Vec3(clip) / clip.w;
    const Vec3 screen = cam.WorldToScreenPoint(p);
    // Maps -1..1 to 0..size, so 0 lands on the middle pixel. The y axis is not flipped: +1 is
    // pixelHeight, which puts the screen origin at the bottom.
    EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * cam.pixelWidth(), screen.x, 1e-2f);
    EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * cam.pixelHeight(), screen.y, 1e-2f);
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
    // The near and far planes land on the ends of OpenGL's depth range.
    for (float depth : {cam.nearClipPlane, cam.farClipPlane}) {
        const Vec3 q = cam.transform().position() + cam.transform().forward() * depth;
        const Vec4 c = cam.projectionMatrix() * cam.worldToCameraMatrix() * Vec4(q, 1.0f);
        // The exact comparison is sound because depth is a copy of one of the two fields and not a
        // computed value.
        EXPECT_NEAR(c.z / c.w, depth == cam.nearClipPlane ? -1.0f : 1.0f, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Lenses, CameraProjection,
                         ::testing::Values(Lens{"Perspective", false, false}, Lens{"Orthographic", true, false},
                                           Lens{"PerspectiveToTexture", false, true},
                                           Lens{"OrthographicToTexture", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// With size 5 the view reaches 5 units up from its centre, so y = 5 lands on the top edge at 1920.
// The half width follows from the aspect: 5 * 1080 / 1920 = 2.8125, which lands on 1080.
TEST(Camera, OrthographicSizeIsHalfTheViewHeight) {
    World world([](Scene& s) {
        auto& cam = s.CreateObject("cam").AddComponent<Camera>();
        cam.orthographic = true;
        cam.orthographicSize = 5.0f;
    });
    Camera* cam = Camera::main(world.scene());
    const Vec3 top = cam->WorldToScreenPoint({0.0f, 5.0f, 3.0f});
    EXPECT_NEAR(top.y, 1920.0f, 1e-3f);
    const Vec3 right = cam->WorldToScreenPoint({5.0f * 1080.0f / 1920.0f, 0.0f, 3.0f});
    EXPECT_NEAR(right.x, 1080.0f, 1e-2f);
}

TEST(Camera, AspectFollowsTheTargetThenTheScreenUnlessWritten) {
    World world([](Scene& s) { s.CreateObject("cam").AddComponent<Camera>(); });
    Camera* cam = Camera::main(world.scene());
    EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920.0f);
    // The camera must pick up the new screen size on the next call, without being told about the
    // change.
    world.engine().screen() = {2400, 1080};
    EXPECT_FLOAT_EQ(cam->aspect(), 2400.0f / 1080.0f);
    EXPECT_EQ(cam->pixelWidth(), 2400);

    cam->targetTexture = std::make_shared<engine::RenderTexture>(1242, 2688);
    EXPECT_FLOAT_EQ(cam->aspect(), 1242.0f / 2688.0f);
    EXPECT_EQ(cam->pixelHeight(), 2688);

    // A written aspect wins over both the target and the screen until ResetAspect drops it; then
    // the target's size counts again.
    cam->set_aspect(2.0f);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    {
        engine::LogCapture log;
        cam->set_aspect(0.0f);
        EXPECT_EQ(log.Count("aspect ratio"), 1u);
    }
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f) << "a bad aspect is ignored";
    cam->ResetAspect();
    EXPECT_FLOAT_EQ(cam->aspect(), 1242.0f / 2688.0f);
}

TEST(Camera, MainIsTheTaggedEnabledCameraElseTheFirstEnabledOne) {
    // The two unusable tagged cameras are created before the good one, so a search that ignored
    // the active or enabled state would return the wrong object.
    World world([](Scene& s) {
        s.CreateObject("first").AddComponent<Camera>();
        auto& hidden = s.CreateObject("hiddenMain");
        hidden.set_tag("MainCamera");
        hidden.AddComponent<Camera>();
        hidden.SetActive(false);
        auto& off = s.CreateObject("disabledMain");
        off.set_tag("MainCamera");
        off.AddComponent<Camera>().set_enabled(false);
        auto& tagged = s.CreateObject("main");
        tagged.set_tag("MainCamera");
        tagged.AddComponent<Camera>();
    });
    Scene& s = world.scene();
    ASSERT_NE(Camera::main(s), nullptr);
    EXPECT_EQ(Camera::main(s)->gameObject().name(), "main");

    s.Find("main")->SetActive(false);
    EXPECT_EQ(Camera::main(s)->gameObject().name(), "first") << "no usable tagged camera: the first enabled one";
    s.Find("first")->GetComponent<Camera>()->set_enabled(false);
    // Cameras that are switched off are no last resort: with none usable the result is null, and
    // callers have to expect that.
    EXPECT_EQ(Camera::main(s), nullptr);
}

TEST(Camera, AllCamerasComeInDepthOrder) {
    // Created in the order 2, -1, 0, so neither creation order nor its reverse gives the expected
    // result.
    World world([](Scene& s) {
        s.CreateObject("late").AddComponent<Camera>().depth = 2.0f;
        s.CreateObject("early").AddComponent<Camera>().depth = -1.0f;
        s.CreateObject("middle").AddComponent<Camera>().depth = 0.0f;
    });
    auto cameras = Camera::AllCameras(world.scene());
    ASSERT_EQ(cameras.size(), 3u);
    EXPECT_EQ(cameras[0]->gameObject().name(), "early");
    EXPECT_EQ(cameras[2]->gameObject().name(), "late");
}

TEST(Camera, RenderGoesThroughTheInstalledRendererElseClearsASolidTarget) {
    World world([](Scene& s) { s.CreateObject("cam").AddComponent<Camera>(); });
    Camera* cam = Camera::main(world.scene());
    cam->targetTexture = std::make_shared<engine::RenderTexture>(4, 4);
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color::Red();
    // No hook has been set in this test, so the camera itself has to fill the target with its
    // background colour.
    cam->Render();
    EXPECT_EQ(cam->targetTexture->texture()->GetPixel(2, 2), engine::Color::Red());

    int rendered = 0;
    // SetRenderHook hands back the hook it replaces. The hook is not tied to one camera, so the
    // old one must be restored before the test ends; this lambda also refers to the local counter
    // and must not outlive it.
    auto previous = Camera::SetRenderHook([&](Camera& c) {
        ++rendered;
        c.targetTexture->texture()->Fill(engine::Color::White());
    });
    cam->Render();
    Camera::SetRenderHook(std::move(previous));
    EXPECT_EQ(rendered, 1);
    EXPECT_EQ(cam->targetTexture->texture()->GetPixel(0, 0), engine::Color::White());
}

TEST(Camera, SettingsThatCannotProjectFallBackToUsableOnes) {
    World world([](Scene& s) { s.CreateObject("cam").AddComponent<Camera>(); });
    Camera* cam = Camera::main(world.scene());
    // A zero field of view leaves a view of no height to divide by, and a zero near plane breaks
    // the perspective depth mapping. Either could lead to infinities or NaN.
    cam->fieldOfView = 0.0f;
    cam->nearClipPlane = 0.0f;
    engine::LogCapture log;
    const Vec3 screen = cam->WorldToScreenPoint({0.0f, 0.0f, 5.0f});
    const engine::Ray ray = cam->ScreenPointToRay({10.0f, 10.0f});
    EXPECT_TRUE(std::isfinite(screen.x) && std::isfinite(screen.y));
    EXPECT_TRUE(std::isfinite(ray.direction.x) && std::isfinite(ray.origin.z));
    // Two bad settings and two conversions still give one line, so a camera used in each frame
    // does not flood the log.
    EXPECT_EQ(log.Count("do not project"), 1u) << "one line, not one per call";
}
