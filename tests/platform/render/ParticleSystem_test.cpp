/*
 * Drives particle emitters through fixed numbers of frames and checks emission, lifetime, motion,
 * random draws and collisions. The scene callback configures each emitter before the first update;
 * the test then steps the world and reads the particles back. Times are worked out at sixty frames
 * a second. The collision tests add a scene system that answers the particles' casts with a flat
 * wall, and listeners on both objects that note what they are told. A reaction set on a listener
 * runs inside the step, so it can change the scene while hits are being reported.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"
#include "support/World.h"

using engine::ParticleSystem;
using engine::Scene;
using engine::SceneObject;
using engine::Vec3;
using testing_support::World;

namespace {

// An emitter that fires `count` particles straight along its +z at the first frame, once.
ParticleSystem& AddBurstEmitter(SceneObject& object, int count, float lifetime = 0.5f) {
    auto& ps = object.AddComponent<ParticleSystem>();
    ps.main.duration = 1.0f;
    ps.main.looping = false;
    ps.main.startLifetime = lifetime;
    ps.main.startSpeed = 10.0f;
    // With no steady rate, the burst at time 0 is the sole source and counts can be checked
    // exactly.
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {{0.0f, count}};
    // Without a shape the start direction has no spread, which lets tests predict velocity and
    // time of impact.
    ps.shape.shapeType = engine::ParticleShapeType::None;
    return ps;
}

// Searches by name on every call and dereferences without a check, so it may not be used once the
// emitter has been removed.
ParticleSystem& System(World& world, const char* name = "emitter") {
    return *world.scene().Find(name)->GetComponent<ParticleSystem>();
}

}  // namespace

TEST(ParticleSystem, ABurstPlaysOnceAndItsParticlesDieAfterTheirLifetime) {
    World world([](Scene& s) { AddBurstEmitter(s.CreateObject("emitter"), 20, 0.5f); });
    ParticleSystem& ps = System(world);
    EXPECT_TRUE(ps.isPlaying()) << "plays on awake";
    EXPECT_EQ(ps.particleCount(), 0) << "nothing is emitted before the first update";
    world.Step();
    EXPECT_EQ(ps.particleCount(), 20);
    EXPECT_NEAR(ps.particles()[0].velocity.z, 10.0f, 1e-5f);
    // 29 frames are 0.483 s, under the 0.5 s lifetime; the next two bring the total to 0.517 s.
    world.Step(28);  // 29 frames: just under half a second
    EXPECT_EQ(ps.particleCount(), 20);
    world.Step(2);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isPlaying()) << "a non-looping system plays until its cycle ends";
    // 71 frames in all, about 1.18 s, which is past the one-second cycle. With no particles left
    // either, the system counts as stopped.
    world.Step(40);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isStopped());
    EXPECT_EQ(ps.particleCount(), 0) << "the burst does not repeat";
}

TEST(ParticleSystem, ALoopingBurstRepeatsEveryCycle) {
    World world([](Scene& s) {
        auto& ps = AddBurstEmitter(s.CreateObject("emitter"), 5, 10.0f);
        // Overrides the helper's single cycle. The 10 s lifetime outlasts the test, so the count
        // is simply the number of bursts times five.
        ps.main.looping = true;
        ps.main.duration = 0.25f;
    });
    world.Step(60);  // one second: bursts at 0, 0.25, 0.5, 0.75; the next is due at 1.0
    EXPECT_EQ(System(world).particleCount(), 20);
    world.Step();
    // The 61st frame crosses 1.0 s and fires the fifth burst: 20 + 5 = 25.
    EXPECT_EQ(System(world).particleCount(), 25);
}

TEST(ParticleSystem, StopEndsEmissionAndTheParticlesLeftFinishTheirLives) {
    World world([](Scene& s) {
        auto& ps = s.CreateObject("emitter").AddComponent<ParticleSystem>();
        ps.main.startLifetime = 1.0f;
        ps.emission.rateOverTime = 30.0f;
    });
    ParticleSystem& ps = System(world);
    world.Step(30);  // half a second at 30 a second
    // 30 a second for 0.5 s is 15; one either way allows for rounding where a particle falls due
    // on a frame boundary.
    EXPECT_NEAR(ps.particleCount(), 15, 1);
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.isEmitting());
    const int left = ps.particleCount();
    world.Step(10);
    EXPECT_LE(ps.particleCount(), left) << "no new particles after Stop";
    // The oldest particle is at most 40 frames old, about 0.67 s of its 1 s life, so some must
    // remain.
    EXPECT_GT(ps.particleCount(), 0);
    world.Step(60);
    // Seventy frames after Stop even the youngest particle has outlived its one second.
    EXPECT_EQ(ps.particleCount(), 0);

    ps.Play();
    world.Step(10);
    EXPECT_GT(ps.particleCount(), 0);
    ps.Stop(true);
    // Read without a step in between: the clearing happens inside the call, not at the next
    // update.
    EXPECT_EQ(ps.particleCount(), 0) << "Stop(true) clears";
}

TEST(ParticleSystem, EmissionIsCappedAtMaxParticles) {
    World world([](Scene& s) {
        auto& ps = AddBurstEmitter(s.CreateObject("emitter"), 500, 5.0f);
        // The burst asks for 500, and what exceeds the cap is not emitted.
        ps.main.maxParticles = 64;
    });
    world.Step();
    EXPECT_EQ(System(world).particleCount(), 64);
}

TEST(ParticleSystem, ASystemNotPlayingOnAwakeWaitsAndASwitchedOffOneIsCleared) {
    World world([](Scene& s) {
        auto& ps = AddBurstEmitter(s.CreateObject("emitter"), 8, 5.0f);
        // Has to be set in the scene callback, since by the time the world is built a system that
        // plays on awake is already playing.
        ps.playOnAwake = false;
    });
    ParticleSystem& ps = System(world);
    world.Step(5);
    EXPECT_EQ(ps.particleCount(), 0);
    ps.Play();
    world.Step();
    EXPECT_EQ(ps.particleCount(), 8);
    ps.gameObject().SetActive(false);
    // Checked straight after deactivation with no step between, so both the clearing and the stop
    // take effect at once.
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST(ParticleSystem, ParticlesFollowTheShapesDirectionAndTheSimulationSpace) {
    World world([](Scene& s) {
        for (auto space : {engine::ParticleSimulationSpace::Local, engine::ParticleSimulationSpace::World}) {
            SceneObject& o = s.CreateObject(space == engine::ParticleSimulationSpace::Local ? "local" : "world");
            o.transform().set_eulerAngles({0, 90, 0});  // +z now points along world +x
            auto& ps = AddBurstEmitter(o, 10, 5.0f);
            ps.shape.shapeType = engine::ParticleShapeType::Cone;
            ps.shape.angle = 20.0f;
            // A zero radius starts the particles at one point, so only the cone's angle spreads
            // them.
            ps.shape.radius = 0.0f;
            ps.main.simulationSpace = space;
        }
    });
    world.Step();
    for (const char* name : {"local", "world"}) {
        ParticleSystem& ps = System(world, name);
        ASSERT_EQ(ps.particleCount(), 10);
        for (const auto& p : ps.particles()) {
            // A particle's velocity is kept in its simulation space. A local one must be turned by
            // the emitter's rotation to compare with world +x, while a world one is compared as it
            // stands.
            const Vec3 worldVelocity = ps.transform().rotation() * p.velocity;
            const Vec3 v = std::string(name) == "local" ? worldVelocity : p.velocity;
            // v.x over the length is the cosine of the angle to +x. cos 20° is about 0.940, and a
            // larger cosine means a smaller angle, so greater-than means inside the cone.
            EXPECT_GT(v.x / glm::length(v), std::cos(20.0f * engine::kDeg2Rad) - 1e-4f) << name << ": inside the cone";
        }
    }
    // Moving the emitters carries local particles along and leaves world ones behind.
    const Vec3 localBefore = System(world, "local").WorldPosition(System(world, "local").particles()[0]);
    const Vec3 worldBefore = System(world, "world").WorldPosition(System(world, "world").particles()[0]);
    for (const char* name : {"local", "world"}) world.scene().Find(name)->transform().Translate({0, 5, 0});
    EXPECT_NEAR(System(world, "local").WorldPosition(System(world, "local").particles()[0]).y - localBefore.y, 5.0f,
                1e-4f);
    EXPECT_EQ(System(world, "world").WorldPosition(System(world, "world").particles()[0]), worldBefore);
}

TEST(ParticleSystem, GravityModifierPullsParticlesDown) {
    World world([](Scene& s) {
        auto& ps = AddBurstEmitter(s.CreateObject("emitter"), 1, 5.0f);
        // Starting at rest leaves gravity as the sole cause of movement.
        ps.main.startSpeed = 0.0f;
        ps.main.gravityModifier = 0.5f;
    });
    world.Step(31);  // the particle is born in the first frame and falls for 30 more
    const auto& p = System(world).particles()[0];
    // Thirty frames are 0.5 s at half of 9.81, so the speed is 4.905 × 0.5 = 2.4525 downwards.
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f * 0.5f, 1e-3f);
    // The fall is about ½ × 4.905 × 0.25 = 0.61; the looser bound leaves room for the way the
    // steps are summed.
    EXPECT_LT(p.position.y, -0.5f);
}

TEST(ParticleSystem, TheSameSeedGivesTheSameParticlesAndTheGamesDrawsStayTheirOwn) {
    auto build = [](Scene& s) {
        auto& ps = s.CreateObject("emitter").AddComponent<ParticleSystem>();
        ps.shape.shapeType = engine::ParticleShapeType::Sphere;
        ps.main.startSpeed = {1.0f, 4.0f};
        ps.main.startSize = {0.1f, 0.3f};
        ps.emission.rateOverTime = 100.0f;
    };
    World a(build), b(build);
    a.Step(20);
    b.Step(20);
    ASSERT_EQ(System(a).particleCount(), System(b).particleCount());
    for (int i = 0; i < System(a).particleCount(); ++i) {
        // Exact equality is intended: equal draws put through the same arithmetic give identical
        // floats, so any difference means the draws diverged.
        EXPECT_EQ(System(a).particles()[i].position, System(b).particles()[i].position);
        EXPECT_EQ(System(a).particles()[i].size, System(b).particles()[i].size);
    }
    // However many particles it made, the emitter took one number from the engine, when it played.
    World reference([](Scene&) {});
    // The reference world has no emitter, so one draw by hand brings its generator level with a's.
    // The next numbers agree only if the emitter took that same single draw.
    reference.engine().random().NextU32();
    EXPECT_EQ(a.engine().random().NextU32(), reference.engine().random().NextU32());
}

// ---- Collisions ---------------------------------------------------------------------------------

namespace {

// A wall filling the plane z = 2, facing -z.
class WallWorld final : public engine::SceneSystem, public engine::ParticleCollisionWorld {
public:
    // The wall is borrowed, not owned, and its pointer is passed on in each hit so that the
    // particle system knows whom to tell.
    explicit WallWorld(SceneObject* wall) : wall_(wall) {}
    void FixedStep(float) override {}
    std::optional<engine::ParticleHit> Cast(const Vec3& from, const Vec3& to, uint32_t) override {
        ++casts;
        // Counts crossings towards +z only. A start on the plane or beyond it is no hit, so a
        // particle that has reached the wall is not caught again.
        if (!(from.z < 2.0f && to.z >= 2.0f)) return std::nullopt;
        // The fraction of the way at which z reaches 2: from 1.9 to 2.1 it is 0.5. The test above
        // guarantees a positive divisor.
        const float t = (2.0f - from.z) / (to.z - from.z);
        return engine::ParticleHit{from + (to - from) * t, {0, 0, -1}, wall_};
    }
    int casts = 0;

private:
    SceneObject* wall_;
};

// Notes each particle collision it is told of; may run a reaction the test sets.
class Listener final : public engine::Behaviour {
    ENGINE_COMPONENT(Listener)
public:
    std::vector<std::string> heard;
    std::function<void(Listener&)> react;
    void OnParticleCollision(SceneObject& other) override {
        heard.push_back(other.name());
        // The reaction comes last because it may remove the object this listener sits on, after
        // which its members must not be touched.
        if (react) react(*this);
    }
};

struct CollisionScene {
    World world{[](Scene& s) {
        SceneObject& wall = s.CreateObject("wall");
        wall.AddComponent<Listener>();
        // The wall must exist before the system is added, as the system keeps a pointer to it.
        s.AddSystem<WallWorld>(&wall);
        SceneObject& emitter = s.CreateObject("emitter");
        emitter.AddComponent<Listener>();
        auto& ps = AddBurstEmitter(emitter, 5, 5.0f);
        ps.collision.enabled = true;
    }};
    ParticleSystem& ps() { return System(world); }
    Listener& on(const char* name) { return *world.scene().Find(name)->GetComponent<Listener>(); }
};

}  // namespace

TEST(ParticleSystem, AHitKillsTheParticleAndTellsBothSidesOncePerStep) {
    CollisionScene c;
    c.world.Step();  // born at z = 0, moving 10 per second towards the wall at z = 2
    EXPECT_EQ(c.ps().particleCount(), 5);
    EXPECT_TRUE(c.on("emitter").heard.empty());
    // Two units at 10 a second take 0.2 s, about 12 frames; the limit of 30 ends the wait if the
    // particles never die.
    c.world.StepUntil([&] { return c.ps().particleCount() == 0; }, 30);
    EXPECT_EQ(c.ps().particleCount(), 0) << "every particle died on the wall";
    // Five particles hit in the same step, yet the list holds one entry: calls are made once per
    // pair of objects, while collisionEvents keeps one record per hit.
    EXPECT_EQ(c.on("emitter").heard, std::vector<std::string>{"wall"});
    EXPECT_EQ(c.on("wall").heard, std::vector<std::string>{"emitter"});

    ASSERT_EQ(c.ps().collisionEvents().size(), 5u);
    std::vector<engine::ParticleCollisionEvent> onWall;
    EXPECT_EQ(c.ps().GetCollisionEvents(*c.world.scene().Find("wall"), onWall), 5);
    EXPECT_NEAR(onWall[0].intersection.z, 2.0f, 1e-5f);
    EXPECT_EQ(onWall[0].normal, Vec3(0, 0, -1));
    c.world.Step();
    // The particles are gone, so this step yields no hits and the previous records are dropped
    // rather than kept.
    EXPECT_TRUE(c.ps().collisionEvents().empty()) << "the hits are the last step's only";
}

TEST(ParticleSystem, WithoutLifetimeLossAParticleBouncesOffTheSurface) {
    CollisionScene c;
    c.ps().collision.lifetimeLoss = 0.0f;
    c.ps().collision.bounce = 0.5f;
    // Stops on the very step of the impact, because the next step would replace the records and
    // move the particles on.
    c.world.StepUntil([&] { return !c.ps().collisionEvents().empty(); }, 30);
    ASSERT_EQ(c.ps().particleCount(), 5);
    const auto& p = c.ps().particles()[0];
    // The particles arrive at +10; the wall reverses the direction and a bounce of 0.5 keeps half
    // the speed, giving -5.
    EXPECT_NEAR(p.velocity.z, -5.0f, 1e-4f);
    EXPECT_LT(p.position.z, 2.0f);
}

TEST(ParticleSystem, ACallbackMayRemoveTheEmitterOrTheHitObjectAtOnce) {
    for (const char* victim : {"emitter", "wall"}) {
        CollisionScene c;
        // Runs in the middle of the step that reports the hits, so the system must cope with
        // either party vanishing before it has finished.
        c.on("emitter").react = [&c, victim](Listener&) {
            c.world.scene().DestroyImmediate(*c.world.scene().Find(victim));
        };
        // 15 frames are 0.25 s, enough for the impact at about 0.2 s.
        c.world.Step(15);
        EXPECT_EQ(c.world.scene().Find(victim), nullptr) << victim;
        if (std::string(victim) == "emitter") {
            // Holds because the emitter's side is told first: its reaction has removed the emitter
            // before the wall's turn comes.
            EXPECT_TRUE(c.on("wall").heard.empty()) << "the wall hears nothing from a removed emitter";
        }
    }
}

TEST(ParticleSystem, CollidingWithoutACollisionWorldIsLoggedOnceAndPassesThrough) {
    World world([](Scene& s) {
        auto& ps = AddBurstEmitter(s.CreateObject("emitter"), 3, 5.0f);
        ps.collision.enabled = true;
    });
    engine::LogCapture log;
    world.Step(10);
    EXPECT_EQ(log.Count("no particle collision world"), 1u);
    // Without anything to answer the casts, particles fly on and lose no life, so the three are
    // still there.
    EXPECT_EQ(System(world).particleCount(), 3);
}

TEST(ParticleSystem, ASpawnedCopyStartsFreshAndPlaysOnItsOwn) {
    World world([](Scene& s) { AddBurstEmitter(s.CreateObject("emitter"), 4, 5.0f); });
    world.Step(3);
    ParticleSystem& original = System(world);
    SceneObject& copy = world.scene().Instantiate(original.gameObject());
    auto* ps = copy.GetComponent<ParticleSystem>();
    EXPECT_EQ(ps->particleCount(), 0) << "particles are not copied";
    EXPECT_TRUE(ps->isPlaying());
    ps->main.startColor = engine::Color::Red();  // set right after the spawn, as the game does
    world.Step();
    // The copy runs its own clock: its burst at time 0 fires on its first step, although the
    // original fired three frames earlier.
    ASSERT_EQ(ps->particleCount(), 4);
    // The colour was set after the spawn but before the step, which works because particles take
    // it when they are emitted.
    EXPECT_EQ(ps->particles()[0].color, engine::Color::Red());
}
