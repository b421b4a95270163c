#include "platform/packages/paint/PaintHit.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/packages/paint/Brushes.h"
#include "platform/packages/paint/ParticleToggle.h"
#include "platform/render/ParticleSystem.h"
#include "support/World.h"
#include "tests/platform/packages/paint/PaintTestSupport.h"

namespace engine {
namespace {

using paint_test::Cloth;
using paint_test::PlaneUv;

TEST(RaycastPaintableTest, FindsTheFirstPointUvAndNormalOrMisses) {
    Cloth cloth(10.0f, 64, 4);
    cloth.root->transform().set_position({0, 1, 0});
    cloth.root->transform().set_localScale({2, 1, 2});  // 20 x 20 in the world

    // The direction has length 2, yet the distance must come back as 5 world units, from y = 6
    // down to y = 1. The UV follows from the 20-unit cloth: 4 / 20 + 0.5 = 0.7 and -6 / 20 + 0.5 =
    // 0.2.
    auto hit = RaycastPaintable(cloth.paintable, {4, 6, -6}, {0, -2, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->paintable, &cloth.paintable);
    EXPECT_NEAR(hit->distance, 5.0f, 1e-5f);
    EXPECT_NEAR(glm::length(hit->point - Vec3(4, 1, -6)), 0.0f, 1e-5f);
    EXPECT_NEAR(hit->uv.x, 0.7f, 1e-5f);
    EXPECT_NEAR(hit->uv.y, 0.2f, 1e-5f);
    EXPECT_NEAR(glm::length(hit->normal - kUp), 0.0f, 1e-5f);

    // Both faces are hit; a ray from below meets the same point.
    auto under = RaycastPaintable(cloth.paintable, {4, -3, -6}, {0, 1, 0});
    ASSERT_TRUE(under);
    EXPECT_NEAR(under->uv.x, 0.7f, 1e-5f);

    struct Miss {
        Vec3 origin, direction;
        float maxDistance;
    };
    // The cloth ends at x = 10 and lies 5 below the rays' height, so x = 11 passes beside it and a
    // reach of 4.9 stops just short.
    const Miss misses[] = {
        {{4, 6, -6}, {0, 1, 0}, INFINITY},   // pointing away
        {{11, 6, 0}, {0, -1, 0}, INFINITY},  // beside the cloth
        {{4, 6, -6}, {0, -1, 0}, 4.9f},      // too short
        {{0, 6, 0}, {1, 0, 0}, INFINITY},    // parallel above it
    };
    for (const Miss& m : misses) EXPECT_FALSE(RaycastPaintable(cloth.paintable, m.origin, m.direction, m.maxDistance));

    LogCapture log;
    // A zero direction cannot be normalised; it counts as a miss and is logged.
    EXPECT_FALSE(RaycastPaintable(cloth.paintable, {0, 6, 0}, {0, 0, 0}));
    EXPECT_EQ(log.Count("no direction"), 1u);
}

// A cloth in a live scene and a stamper above it: a hitter whose head carries a decal and a
// sphere brush on other layers.
class HitterTest : public testing::Test {
protected:
    HitterTest()
        : world([](Scene& s) {
              SceneObject& cloth = s.CreateObject("cloth");
              cloth.set_tag("Player");
              auto& p = cloth.AddComponent<PaintableMesh>();
              p.mesh = Mesh::Plane(10, 10, 2, 2);
              p.AddLayer(128, 128);
              p.AddLayer(64, 64);
              SceneObject& stamper = s.CreateObject("stamper");
              // Straight below this point the ray meets the cloth at (1, 0, 2), which is UV (0.6,
              // 0.7) on the 10-unit plane.
              stamper.transform().set_position({1, 5, 2});
              stamper.transform().set_eulerAngles({90, 0, 0});  // forward is down
              stamper.AddComponent<PaintHitter>();
              // The brushes sit on a child, so the hitter has to look below its own object to find
              // them.
              SceneObject& head = s.CreateObject("head", &stamper);
              auto& decal = head.AddComponent<DecalPainter>();
              decal.color = {0.2f, 0.4f, 0.6f, 1.0f};
              decal.radius = 0.5f;
              auto& brush = head.AddComponent<SphereBrush>();
              brush.layer = 1;
              brush.radius = 1;
          }) {}
    // The setup callback keeps no references, so these accessors look the objects up by name on
    // each call. The last one gives the stamper's transform, not the object.
    PaintableMesh& cloth() { return *world.scene().Find("cloth")->GetComponent<PaintableMesh>(); }
    PaintHitter& hitter() { return *world.scene().Find("stamper")->GetComponent<PaintHitter>(); }
    Transform& stamper() { return world.scene().Find("stamper")->transform(); }

    testing_support::World world;
};

TEST_F(HitterTest, ARayPaintsWithEveryBrushAtItsHit) {
    EXPECT_GT(hitter().PaintRay(stamper().position(), stamper().forward()), 0);
    ASSERT_TRUE(hitter().lastHit());
    EXPECT_NEAR(hitter().lastHit()->uv.x, 0.6f, 1e-5f);
    EXPECT_NEAR(hitter().lastHit()->uv.y, 0.7f, 1e-5f);
    const Color c = cloth().TexelAt(0, hitter().lastHit()->uv);
    EXPECT_NEAR(c.r, 0.2f, 0.01f);
    EXPECT_NEAR(c.b, 0.6f, 0.01f);
    // The probe lies 0.9 from the hit: inside the sphere's radius of 1 and outside the decal's
    // 0.5. Each layer therefore shows which brush reached it.
    EXPECT_EQ(cloth().TexelAt(1, PlaneUv(1.9f, 2)).a, 1.0f);  // the sphere brush, radius 1
    EXPECT_EQ(cloth().TexelAt(0, PlaneUv(1.9f, 2)).a, 0.0f);  // the decal, radius 0.5
}

TEST_F(HitterTest, ARayThatMissesPaintsNothing) {
    // An unchanged version shows that a miss does not even mark the textures as modified. The
    // second ray misses because x = 20 is far beyond the cloth's edge at 5.
    const uint64_t v0 = cloth().layer(0)->texture()->version(), v1 = cloth().layer(1)->texture()->version();
    EXPECT_EQ(hitter().PaintRay(stamper().position(), -stamper().forward()), 0);
    EXPECT_EQ(hitter().PaintRay({20, 5, 0}, {0, -1, 0}), 0);
    EXPECT_FALSE(hitter().lastHit());
    EXPECT_EQ(cloth().layer(0)->texture()->version(), v0);
    EXPECT_EQ(cloth().layer(1)->texture()->version(), v1);
}

TEST_F(HitterTest, PaintsEachFrameOnlyWhileEnabledAndOverEnabledPaintables) {
    hitter().rayEachFrame = true;
    hitter().set_enabled(false);
    world.Step(3);
    EXPECT_EQ(cloth().TexelAt(1, PlaneUv(1, 2)).a, 0.0f);

    cloth().set_enabled(false);  // a paintable switched off is not hit either
    hitter().set_enabled(true);
    world.Step();
    EXPECT_EQ(cloth().TexelAt(1, PlaneUv(1, 2)).a, 0.0f);
    EXPECT_FALSE(hitter().lastHit());

    cloth().set_enabled(true);
    world.Step();
    EXPECT_EQ(cloth().TexelAt(1, PlaneUv(1, 2)).a, 1.0f);
    // Moving the stamper between frames shows that the ray is taken from its current transform
    // each time.
    stamper().set_position({-3, 5, -3});
    world.Step();
    EXPECT_EQ(cloth().TexelAt(1, PlaneUv(-3, -3)).a, 1.0f);
}

TEST_F(HitterTest, AParticleHitPaintsThePaintableOfTheObjectOrItsAncestor) {
    // The patch has no paintable of its own; the paint has to go to its parent, the cloth. The
    // loose object has no such ancestor, so its hit returns 0.
    SceneObject& patch = world.scene().CreateObject("patch", world.scene().Find("cloth"));
    EXPECT_GT(hitter().PaintParticleHit(patch, {-2, 0, -2}, {0, 1, 0}), 0);
    EXPECT_EQ(cloth().TexelAt(1, PlaneUv(-2, -2)).a, 1.0f);
    SceneObject& loose = world.scene().CreateObject("loose");
    EXPECT_EQ(hitter().PaintParticleHit(loose, {2, 0, -2}, {0, 1, 0}), 0);
    // Switching the hitter off also stops direct calls, not just the per-frame ray.
    hitter().set_enabled(false);
    EXPECT_EQ(hitter().PaintParticleHit(patch, {2, 0, -2}, {0, 1, 0}), 0);
    EXPECT_EQ(cloth().TexelAt(1, PlaneUv(2, -2)).a, 0.0f);
}

// Particles that stop on the plane y = 0 and report the cloth.
class FloorWorld final : public SceneSystem, public ParticleCollisionWorld {
public:
    explicit FloorWorld(SceneObject* floor) : floor_(floor) {}
    // The floor has nothing to simulate; it is in the scene to answer Cast.
    void FixedStep(float) override {}
    std::optional<ParticleHit> Cast(const Vec3& from, const Vec3& to, uint32_t) override {
        // Moves that start below the plane or end above it do not cross it downwards, so they
        // report no hit.
        if (from.y < 0 || to.y > 0) return std::nullopt;
        // The fraction of the move at which y reaches 0: from y = 3 to y = -1 it is 3 / 4.
        const float t = from.y / (from.y - to.y);
        return ParticleHit{from + (to - from) * t, kUp, floor_};
    }

private:
    // Not owned: the object belongs to the scene and is named in each hit as the one struck.
    SceneObject* floor_;
};

// At speed 20 the drop of 5 takes a quarter of a second, about 15 frames, so 30 steps leave time
// for landings. The test calls no paint method itself; the collision has to reach the hitter.
TEST_F(HitterTest, AnEmitterWithAHitterPaintsWhereItsParticlesLand) {
    world.scene().AddSystem<FloorWorld>(world.scene().Find("cloth"));
    SceneObject& stamper = *world.scene().Find("stamper");
    auto& steam = stamper.AddComponent<ParticleSystem>();
    steam.main.startSpeed = 20.0f;
    steam.shape.enabled = false;
    steam.emission.rateOverTime = 60.0f;
    steam.collision.enabled = true;
    steam.main.simulationSpace = ParticleSimulationSpace::World;
    steam.Play();
    world.Step(30);
    EXPECT_EQ(cloth().TexelAt(1, PlaneUv(1, 2)).a, 1.0f);
    EXPECT_EQ(cloth().TexelAt(1, PlaneUv(-3, -3)).a, 0.0f);
}

TEST_F(HitterTest, TheParticleToggleEmitsWhileThePointerIsHeld) {
    SceneObject& stamper = *world.scene().Find("stamper");
    auto& steam = stamper.AddComponent<ParticleSystem>();
    // Keeps the system from starting by itself, so that emission seen later comes from the toggle.
    steam.playOnAwake = false;
    auto& toggle = stamper.AddComponent<ParticleToggle>();
    world.Step();
    EXPECT_FALSE(steam.isEmitting());
    world.engine().input().QueuePointer(PointerEvent::Down, {500, 500});
    world.Step(2);
    EXPECT_TRUE(steam.isEmitting());
    world.engine().input().QueuePointer(PointerEvent::Up, {500, 500});
    world.Step();
    EXPECT_FALSE(steam.isEmitting());

    world.engine().input().QueuePointer(PointerEvent::Down, {500, 500});
    world.Step();
    // Disabling the toggle while the pointer is still down must stop emission at once, before
    // another frame, and the following step must not start it again.
    toggle.set_enabled(false);
    EXPECT_FALSE(steam.isEmitting());
    world.Step();
    EXPECT_FALSE(steam.isEmitting());
}

}  // namespace
}  // namespace engine
