#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "support/World.h"

using engine::Behaviour;
using engine::BoxCollider2D;
using engine::Collider2D;
using engine::Collision2D;
using engine::PhysicsWorld2D;
using engine::PolygonCollider2D;
using engine::Rigidbody2D;
using engine::RigidbodyType2D;
using engine::Scene;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using testing_support::World;

namespace {

using Journal = std::shared_ptr<std::vector<std::string>>;

// Writes each contact callback as "receiver kind other"; keeps the collisions it was given.
class ContactLog final : public Behaviour {
    ENGINE_COMPONENT(ContactLog)
public:
    Journal journal;
    std::vector<Collision2D> collisions;
    std::function<void(ContactLog&, SceneObject& other)> onEnter;  // runs after the note

    void OnTriggerEnter2D(Collider2D& other) override { Enter("triggerEnter", other.gameObject()); }
    void OnTriggerExit2D(Collider2D& other) override { Note("triggerExit", other.gameObject()); }
    void OnCollisionEnter2D(const Collision2D& c) override {
        collisions.push_back(c);
        Enter("collisionEnter", *c.gameObject);
    }
    void OnCollisionExit2D(const Collision2D& c) override { Note("collisionExit", *c.gameObject); }

private:
    void Note(const char* kind, SceneObject& other) {
        journal->push_back(gameObject().name() + " " + kind + " " + other.name());
    }
    void Enter(const char* kind, SceneObject& other) {
        Note(kind, other);
        if (onEnter) onEnter(*this, other);
    }
};

SceneObject& Box(Scene& s, const char* name, Vec2 at, Vec2 size, Journal journal) {
    SceneObject& o = s.CreateObject(name);
    o.transform().set_position({at.x, at.y, 0.0f});
    o.AddComponent<BoxCollider2D>().set_size(size);
    o.AddComponent<ContactLog>().journal = std::move(journal);
    return o;
}

Rigidbody2D& Body(SceneObject& o, RigidbodyType2D type = RigidbodyType2D::Dynamic) {
    auto& rb = o.AddComponent<Rigidbody2D>();
    rb.set_bodyType(type);
    return rb;
}

// Steps one physics step per frame.
void Steps(World& world, int n) {
    for (int i = 0; i < n; ++i) world.engine().Frame(world.engine().time().fixedDeltaTime);
}

std::vector<std::string> Take(const Journal& j) {
    auto out = *j;
    j->clear();
    return out;
}

Journal NewJournal() { return std::make_shared<std::vector<std::string>>(); }

// Moves its object by a fixed step along x in every FixedUpdate (a kinematic body led by code).
class Pusher final : public Behaviour {
    ENGINE_COMPONENT(Pusher)
public:
    float perStep = 0.1f;
    void FixedUpdate() override { transform().Translate({perStep, 0, 0}); }
};

}  // namespace

// ---- Triggers -----------------------------------------------------------------------------------

namespace {

struct PassCase {
    std::string name;
    RigidbodyType2D mover;
    bool triggerOnMover;  // else the standing box is the trigger
    bool movedByCode;     // else by its velocity
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class TriggerPass2D : public ::testing::TestWithParam<PassCase> {};

}  // namespace

// A body passes through a trigger box: both objects hear one enter when it arrives and one exit
// when it leaves, and the trigger does not stop it.
TEST_P(TriggerPass2D, BothObjectsHearOneEnterAndOneExit) {
    const PassCase& c = GetParam();
    auto journal = NewJournal();
    World world([&](Scene& s) {
        s.engine().set_gravity({0, 0, 0});
        SceneObject& gate = Box(s, "gate", {0, 0}, {1, 1}, journal);
        SceneObject& mover = Box(s, "mover", {-3, 0}, {0.5f, 0.5f}, journal);
        (c.triggerOnMover ? mover : gate).GetComponent<BoxCollider2D>()->set_isTrigger(true);
        auto& rb = Body(mover, c.mover);
        if (c.movedByCode)
            mover.AddComponent<Pusher>().perStep = 0.1f;
        else
            rb.set_velocity({5.0f, 0.0f});  // 0.1 per step
    });
    Steps(world, 20);  // the mover's front reaches the gate's edge at about 2.25 units
    EXPECT_TRUE(journal->empty());
    Steps(world, 15);
    auto entered = Take(journal);
    EXPECT_EQ(entered.size(), 2u);
    EXPECT_NE(std::find(entered.begin(), entered.end(), "gate triggerEnter mover"), entered.end());
    EXPECT_NE(std::find(entered.begin(), entered.end(), "mover triggerEnter gate"), entered.end());
    Steps(world, 40);
    auto left = Take(journal);
    EXPECT_EQ(left.size(), 2u);
    EXPECT_NE(std::find(left.begin(), left.end(), "gate triggerExit mover"), left.end());
    EXPECT_NE(std::find(left.begin(), left.end(), "mover triggerExit gate"), left.end());
    EXPECT_GT(world.scene().Find("mover")->transform().position().x, 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerPass2D,
                         ::testing::Values(PassCase{"DynamicThroughTrigger", RigidbodyType2D::Dynamic, false, false},
                                           PassCase{"DynamicTriggerThroughBox", RigidbodyType2D::Dynamic, true, false},
                                           PassCase{"KinematicByVelocity", RigidbodyType2D::Kinematic, false, false},
                                           PassCase{"KinematicTriggerLedByCode", RigidbodyType2D::Kinematic, true,
                                                    true},
                                           PassCase{"DynamicLedByCode", RigidbodyType2D::Dynamic, false, true}),
                         [](const auto& info) { return info.param.name; });

// A collider without a body follows its object when code moves or grows it.
TEST(Trigger2D, AColliderWithoutABodyFollowsItsObject) {
    for (const bool grow : {false, true}) {
        SCOPED_TRACE(grow ? "grown" : "moved");
        auto journal = NewJournal();
        World world([&](Scene& s) {
            s.engine().set_gravity({0, 0, 0});
            Box(s, "post", {0, 0}, {1, 1}, journal);
            SceneObject& sensor = Box(s, "sensor", {3, 0}, {1, 1}, journal);
            sensor.GetComponent<BoxCollider2D>()->set_isTrigger(true);
            Body(sensor);  // at rest
        });
        Steps(world, 3);
        ASSERT_TRUE(journal->empty());
        engine::Transform& post = world.scene().Find("post")->transform();
        if (grow)
            post.set_localScale({5, 1, 1});
        else
            post.set_position({2, 0, 0});
        Steps(world, 1);
        EXPECT_EQ(journal->size(), 2u);
        EXPECT_EQ(world.scene().Find("sensor")->transform().position().x, 3.0f);  // a trigger never pushes
    }
}

TEST(Trigger2D, TwoCollidersWithoutBodiesNeverMeet) {
    auto journal = NewJournal();
    World world([&](Scene& s) {
        Box(s, "a", {0, 0}, {1, 1}, journal).GetComponent<BoxCollider2D>()->set_isTrigger(true);
        Box(s, "b", {0.2f, 0}, {1, 1}, journal);
    });
    Steps(world, 5);
    EXPECT_TRUE(journal->empty());
}

// Disabling, hiding or removing either side ends the contact at once, and a removed object is
// never called again.
TEST(Trigger2D, LeavingTheSimulationEndsContactsAtOnce) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> leave;
        std::vector<std::string> exits;
    };
    const std::vector<Case> cases{
        {"disable the gate's collider",
         [](Scene& s) { s.Find("gate")->GetComponent<BoxCollider2D>()->set_enabled(false); },
         {"gate triggerExit body", "body triggerExit gate"}},
        {"hide the gate", [](Scene& s) { s.Find("gate")->SetActive(false); }, {"body triggerExit gate"}},
        {"remove the body at once", [](Scene& s) { s.DestroyImmediate(*s.Find("body")); }, {"gate triggerExit body"}},
        {"remove the body's rigid body",
         [](Scene& s) { s.DestroyImmediate(*s.Find("body")->GetComponent<Rigidbody2D>()); },
         {}},  // its collider stays, now static: the exit comes with the next step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto journal = NewJournal();
        World world([&](Scene& s) {
            s.engine().set_gravity({0, 0, 0});
            Box(s, "gate", {0, 0}, {2, 2}, journal).GetComponent<BoxCollider2D>()->set_isTrigger(true);
            Body(Box(s, "body", {0.2f, 0}, {0.5f, 0.5f}, journal));
        });
        Steps(world, 2);
        ASSERT_EQ(Take(journal).size(), 2u);
        c.leave(world.scene());
        EXPECT_EQ(Take(journal), c.exits);
        Steps(world, 3);
        auto later = Take(journal);
        if (c.exits.empty()) {
            EXPECT_EQ(later.size(), 2u);  // both exits, after the step
        } else {
            EXPECT_TRUE(later.empty());
        }
    }
}

// A callback may remove either object at once: what is gone is never called, nothing dangles, and
// a side that never heard the enter never hears an exit.
TEST(Trigger2D, ACallbackMayRemoveObjectsAtOnce) {
    struct Case {
        const char* victim;
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases{
        {"gate", {"gate triggerEnter body"}},
        {"body", {"gate triggerEnter body", "gate triggerExit body"}},
        {"both", {"gate triggerEnter body"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.victim);
        auto journal = NewJournal();
        World world([&](Scene& s) {
            s.engine().set_gravity({0, 0, 0});
            SceneObject& gate = Box(s, "gate", {0, 0}, {2, 2}, journal);  // wakes first, hears first
            gate.GetComponent<BoxCollider2D>()->set_isTrigger(true);
            Body(Box(s, "body", {0.2f, 0}, {0.5f, 0.5f}, journal));
            std::string v = c.victim;
            gate.GetComponent<ContactLog>()->onEnter = [v](ContactLog& self, SceneObject& other) {
                Scene& scene = *self.scene();
                if (v == "gate" || v == "both") scene.DestroyImmediate(self.gameObject());
                if (v == "body" || v == "both") scene.DestroyImmediate(other);
            };
        });
        Steps(world, 3);
        EXPECT_EQ(Take(journal), c.heard);
        Steps(world, 3);
        EXPECT_TRUE(journal->empty());
    }
}

// ---- Solid contacts ------------------------------------------------------------------------------

namespace {

struct LandingCase {
    std::string name;
    Vec2 size;
    Vec3 scale;
    float angle;
    float restingCentreY;    // the ground's top is at 0.5
    bool madeLater = false;  // the box is made after a collider made before the ground is gone
};

void PrintTo(const LandingCase& c, std::ostream* os) { *os << c.name; }

class Landing2D : public ::testing::TestWithParam<LandingCase> {};

}  // namespace

// A box falls on a static ground (a collider without a body): one enter on both sides, with
// contact points on the ground's top, normals pointing at the receiver, and the box coming to rest
// where its (scaled, turned) shape meets the ground.
TEST_P(Landing2D, OnAStaticBoxReportsWhereItTouched) {
    const LandingCase& c = GetParam();
    auto journal = NewJournal();
    auto makeBox = [&](Scene& s) {
        SceneObject& box = Box(s, "box", {1, 4}, c.size, journal);
        box.transform().set_localScale(c.scale);
        box.transform().set_eulerAngles({0, 0, c.angle});
        Body(box).set_freezeRotation(true);
    };
    World world([&](Scene& s) {
        if (c.madeLater) s.CreateObject("spacer").AddComponent<BoxCollider2D>();
        Box(s, "ground", {0, 0}, {20, 1}, journal);
        if (!c.madeLater) makeBox(s);
    });
    if (c.madeLater) {
        // The box takes the simulation's freed slot: it now comes first in the contact.
        world.scene().DestroyImmediate(*world.scene().Find("spacer"));
        makeBox(world.scene());
    }
    Steps(world, 150);
    EXPECT_EQ(Take(journal), (std::vector<std::string>{"ground collisionEnter box", "box collisionEnter ground"}));
    const auto& hits = world.scene().Find("box")->GetComponent<ContactLog>()->collisions;
    ASSERT_EQ(hits.size(), 1u);
    const Collision2D& hit = hits[0];
    EXPECT_EQ(hit.gameObject, world.scene().Find("ground"));
    EXPECT_EQ(hit.otherCollider, world.scene().Find("box")->GetComponent<BoxCollider2D>());
    EXPECT_EQ(hit.rigidbody, nullptr);        // the ground has none
    EXPECT_GT(hit.relativeVelocity.y, 1.0f);  // the ground, seen from a box falling onto it
    ASSERT_FALSE(hit.contacts.empty());
    for (const auto& p : hit.contacts) {
        EXPECT_NEAR(p.point.y, 0.5f, 0.05f);
        EXPECT_NEAR(p.normal.x, 0.0f, 1e-3f);
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);
    }
    const auto& groundHits = world.scene().Find("ground")->GetComponent<ContactLog>()->collisions;
    ASSERT_EQ(groundHits.size(), 1u);
    ASSERT_FALSE(groundHits[0].contacts.empty());
    EXPECT_NEAR(groundHits[0].contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(groundHits[0].rigidbody, world.scene().Find("box")->GetComponent<Rigidbody2D>());

    Vec3 rest = world.scene().Find("box")->transform().position();
    EXPECT_NEAR(rest.y, c.restingCentreY, 0.03f);
    EXPECT_NEAR(rest.x, 1.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Landing2D,
                         ::testing::Values(LandingCase{"UnitBox", {1, 1}, {1, 1, 1}, 0.0f, 1.0f},
                                           LandingCase{"TallByScale", {1, 1}, {1, 3, 1}, 0.0f, 2.0f},
                                           LandingCase{"LyingPlankTurnedUpright", {3, 1}, {1, 1, 1}, 90.0f, 2.0f},
                                           LandingCase{"MirroredScale", {1, 1}, {-2, -1, 1}, 0.0f, 1.0f},
                                           LandingCase{"MadeLater", {1, 1}, {1, 1, 1}, 0.0f, 1.0f, true}),
                         [](const auto& info) { return info.param.name; });

TEST(Collision2D, RestingContactSurvivesShapeEditsAndEndsWhenTheGroundGoes) {
    auto journal = NewJournal();
    World world([&](Scene& s) {
        Box(s, "ground", {0, 0}, {20, 1}, journal);
        Body(Box(s, "box", {0, 2}, {1, 1}, journal));
    });
    Steps(world, 100);
    ASSERT_EQ(Take(journal).size(), 2u);
    // Still touching after the rebuild: no exit and no second enter.
    world.scene().Find("ground")->GetComponent<BoxCollider2D>()->set_size({30, 1});
    world.scene().Find("box")->GetComponent<BoxCollider2D>()->set_size({1.2f, 1.0f});
    Steps(world, 5);
    EXPECT_TRUE(journal->empty());
    // A trigger flag change is a different kind of contact: the solid one ends, a trigger begins.
    world.scene().Find("ground")->GetComponent<BoxCollider2D>()->set_isTrigger(true);
    Steps(world, 1);
    EXPECT_EQ(Take(journal), (std::vector<std::string>{"ground collisionExit box", "box collisionExit ground",
                                                       "ground triggerEnter box", "box triggerEnter ground"}));
    world.scene().Destroy(*world.scene().Find("ground"));
    Steps(world, 1);  // removed at the end of the frame
    EXPECT_EQ(Take(journal), (std::vector<std::string>{"box triggerExit ground"}));
}

// ---- Bodies ------------------------------------------------------------------------------------

TEST(Rigidbody2D, FallsWithTheEngineGravityUnlessTheWorldHasItsOwn) {
    World world([&](Scene& s) {
        s.engine().set_gravity({3, 0, -9});  // z is not the 2D world's
        SceneObject& o = s.CreateObject("ball");
        o.AddComponent<BoxCollider2D>();
        Body(o);
    });
    Steps(world, 50);  // one second
    auto* rb = world.scene().Find("ball")->GetComponent<Rigidbody2D>();
    EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-5f);
    EXPECT_NEAR(world.scene().Find("ball")->transform().position().x, rb->position().x, 1e-5f);

    world.scene().GetSystem<PhysicsWorld2D>()->set_gravity({0, -2});
    rb->set_velocity({0, 0});
    Steps(world, 50);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, -2.0f, 1e-3f);
    world.engine().set_gravity({0, 0, 0});
    EXPECT_EQ(world.scene().GetSystem<PhysicsWorld2D>()->gravity(), Vec2(0, -2));
}

TEST(Rigidbody2D, ForcesMassAndTurningReachTheObject) {
    World world([&](Scene& s) {
        s.engine().set_gravity({0, 0, 0});
        float y = 0.0f;
        for (const char* name : {"light", "heavy", "spinner", "frozen"}) {
            SceneObject& o = s.CreateObject(name);
            o.transform().set_position({0, y += 10.0f, 0});    // far apart: they never meet
            o.AddComponent<BoxCollider2D>().set_size({2, 2});  // mass stays 1 whatever the area
            Body(o);
        }
        s.Find("heavy")->GetComponent<Rigidbody2D>()->set_mass(4.0f);
        // Given before the bodies exist: kept and applied when they wake.
        s.Find("spinner")->GetComponent<Rigidbody2D>()->set_angularVelocity(90.0f);
        s.Find("frozen")->GetComponent<Rigidbody2D>()->set_freezeRotation(true);
        s.Find("frozen")->GetComponent<Rigidbody2D>()->set_angularVelocity(90.0f);
    });
    Scene& s = world.scene();
    s.Find("light")->GetComponent<Rigidbody2D>()->AddForce({2, 0}, engine::ForceMode2D::Impulse);
    s.Find("heavy")->GetComponent<Rigidbody2D>()->AddForce({2, 0}, engine::ForceMode2D::Impulse);
    s.Find("spinner")->GetComponent<Rigidbody2D>()->set_angularDrag(0.0f);
    Steps(world, 50);
    EXPECT_NEAR(s.Find("light")->GetComponent<Rigidbody2D>()->velocity().x, 2.0f, 1e-4f);
    EXPECT_NEAR(s.Find("heavy")->GetComponent<Rigidbody2D>()->velocity().x, 0.5f, 1e-4f);
    EXPECT_NEAR(s.Find("light")->transform().position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(s.Find("spinner")->transform().eulerAngles().z, 90.0f, 0.5f);
    EXPECT_NEAR(s.Find("frozen")->transform().eulerAngles().z, 0.0f, 1e-3f);

    // A force lasts one step: F = 50 for 0.02 s on mass 1 gives 1 unit/s.
    auto* light = s.Find("light")->GetComponent<Rigidbody2D>();
    light->set_velocity({0, 0});
    light->AddForce({50, 0});
    Steps(world, 3);
    EXPECT_NEAR(light->velocity().x, 1.0f, 1e-4f);

    engine::LogCapture log;
    light->set_mass(0.0f);
    EXPECT_EQ(log.Count("mass"), 1u);
    EXPECT_EQ(light->mass(), 1.0f);
}

// Numbers that are not numbers never reach the simulation: one line each, and the body carries on.
TEST(Rigidbody2D, RefusesNumbersThatAreNotNumbers) {
    World world([&](Scene& s) {
        s.engine().set_gravity({0, 0, 0});
        SceneObject& o = s.CreateObject("ball");
        o.AddComponent<BoxCollider2D>();
        Body(o).set_velocity({1, 0});
    });
    SceneObject& ball = *world.scene().Find("ball");
    auto* rb = ball.GetComponent<Rigidbody2D>();
    engine::LogCapture log;
    rb->set_velocity({NAN, 0});
    rb->AddForce({0, INFINITY});
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(rb->velocity(), Vec2(1, 0));
    ball.transform().set_position({NAN, 0, 0});
    Steps(world, 5);
    EXPECT_EQ(log.Count("not a number"), 3u);
    EXPECT_TRUE(std::isfinite(rb->position().x));
    ball.transform().set_position({5, 5, 0});  // a good placement teleports it again
    Steps(world, 1);
    EXPECT_NEAR(rb->position().x, 5.02f, 1e-4f);
    EXPECT_NEAR(ball.transform().position().x, 5.02f, 1e-4f);
}

TEST(Rigidbody2D, ColliderJoinsABodyAddedLaterAndFallsBackWhenItGoes) {
    World world([&](Scene& s) {
        s.CreateObject("box").AddComponent<BoxCollider2D>();
        s.CreateObject("child", s.Find("box")).AddComponent<BoxCollider2D>();
    });
    Scene& s = world.scene();
    auto* world2d = s.GetSystem<PhysicsWorld2D>();
    ASSERT_NE(world2d, nullptr);
    EXPECT_EQ(world2d->simulationBodyCount(), 2u);  // one static body each
    auto& rb = s.Find("box")->AddComponent<Rigidbody2D>();
    EXPECT_EQ(world2d->simulationBodyCount(), 1u);  // both ride the new body
    EXPECT_EQ(s.Find("child")->GetComponent<BoxCollider2D>()->attachedRigidbody(), &rb);
    Steps(world, 25);
    EXPECT_LT(s.Find("box")->transform().position().y, -0.5f);
    rb.set_enabled(false);
    EXPECT_EQ(s.Find("box")->GetComponent<BoxCollider2D>()->attachedRigidbody(), nullptr);
    float y = s.Find("box")->transform().position().y;
    Steps(world, 10);
    EXPECT_EQ(s.Find("box")->transform().position().y, y);
    EXPECT_EQ(world2d->simulationBodyCount(), 2u);
}

// Copies of a template wake with simulation bodies of their own.
TEST(Rigidbody2D, SpawnedCopiesShareNothing) {
    auto crate = engine::MakeTemplate("crate");
    crate->AddComponent<BoxCollider2D>();
    crate->AddComponent<Rigidbody2D>().set_velocity({1, 0});
    World world([&](Scene& s) {
        s.engine().set_gravity({0, 0, 0});
        s.Instantiate(*crate, Vec3(0, 0, 0), engine::Quat(1, 0, 0, 0));
    });
    Scene& s = world.scene();
    SceneObject& second = s.Instantiate(*s.Find("crate"), Vec3(0, 5, 0), engine::Quat(1, 0, 0, 0));
    second.GetComponent<Rigidbody2D>()->set_velocity({-1, 0});
    Steps(world, 50);
    EXPECT_NEAR(s.roots()[0]->transform().position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(second.transform().position().x, -1.0f, 1e-3f);
    s.DestroyImmediate(*s.roots()[0]);
    Steps(world, 50);
    EXPECT_NEAR(second.transform().position().x, -2.0f, 1e-3f);
    EXPECT_EQ(s.GetSystem<PhysicsWorld2D>()->simulationBodyCount(), 1u);
}

TEST(Rigidbody2D, KinematicBodyLedByCodePushesADynamicOne) {
    World world([&](Scene& s) {
        s.engine().set_gravity({0, 0, 0});
        SceneObject& paddle = s.CreateObject("paddle");
        paddle.AddComponent<BoxCollider2D>();
        Body(paddle, RigidbodyType2D::Kinematic);
        paddle.AddComponent<Pusher>().perStep = 0.05f;
        SceneObject& ball = s.CreateObject("ball");
        ball.transform().set_position({2, 0, 0});
        ball.AddComponent<BoxCollider2D>().set_size({0.5f, 0.5f});
        Body(ball).set_freezeRotation(true);
    });
    Steps(world, 60);  // the paddle moves about 3 units
    Scene& s = world.scene();
    float paddle = s.Find("paddle")->transform().position().x;
    EXPECT_GT(paddle, 2.5f);
    // Pushed ahead of the paddle instead of passed through: their halves touch.
    EXPECT_NEAR(s.Find("ball")->transform().position().x - paddle, 0.75f, 0.05f);
    EXPECT_GT(s.Find("ball")->GetComponent<Rigidbody2D>()->velocity().x, 2.0f);
}

// ---- Collider geometry ---------------------------------------------------------------------------

TEST(Collider2D, WorldBoundsFollowOffsetTurnScaleAndParent) {
    struct Case {
        const char* name;
        Vec3 parentScale;
        Vec3 scale;
        float angle;
        Vec3 center, extents;
    };
    // The box: size (2, 1), offset (0.5, 0), so x in [-0.5, 1.5] and y in [-0.5, 0.5] locally.
    const std::vector<Case> cases{
        {"plain", {1, 1, 1}, {1, 1, 1}, 0.0f, {3.5f, 4, 7}, {1, 0.5f, 0}},
        {"scaled and turned 90", {1, 1, 1}, {2, 3, 1}, 90.0f, {3, 5, 7}, {1.5f, 2, 0}},
        {"turned 45",
         {1, 1, 1},
         {1, 1, 1},
         45.0f,
         {3 + 0.5f * 0.70710678f, 4 + 0.5f * 0.70710678f, 7},
         {1.5f * 0.70710678f, 1.5f * 0.70710678f, 0}},
        {"scaled by its parent", {2, 2, 1}, {1, 1.5f, 1}, 0.0f, {4, 4, 7}, {2, 1.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world([&](Scene& s) {
            SceneObject& parent = s.CreateObject("parent");
            parent.transform().set_localScale(c.parentScale);
            SceneObject& o = s.CreateObject("box", &parent);
            o.transform().set_position({3, 4, 7});
            o.transform().set_localScale(c.scale);
            o.transform().set_eulerAngles({0, 0, c.angle});
            auto& box = o.AddComponent<BoxCollider2D>();
            box.set_size({2, 1});
            box.set_offset({0.5f, 0});
        });
        engine::Bounds b = world.scene().Find("box")->GetComponent<BoxCollider2D>()->bounds();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.center[i], c.center[i], 1e-4f) << "centre " << i;
            EXPECT_NEAR(b.extents[i], c.extents[i], 1e-4f) << "extent " << i;
        }
    }
}

// A cup-shaped outline: a small box dropped over it lands on the floor of the notch, not on the
// rims, so the concave outline is simulated as it is drawn.
TEST(PolygonCollider2D, ConcaveOutlineCatchesABoxInItsNotch) {
    const std::vector<Vec2> cup{{-2, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 0.5f}, {-1, 0.5f}, {-1, 2}, {-2, 2}};
    World world([&](Scene& s) {
        s.CreateObject("cup").AddComponent<PolygonCollider2D>().set_points(cup);
        SceneObject& box = s.CreateObject("box");
        box.transform().set_position({0, 4, 0});
        box.AddComponent<BoxCollider2D>().set_size({0.5f, 0.5f});
        Body(box);
    });
    auto* cupCollider = world.scene().Find("cup")->GetComponent<PolygonCollider2D>();
    EXPECT_GE(cupCollider->shapeCount(), 2);
    Steps(world, 150);
    EXPECT_NEAR(world.scene().Find("box")->transform().position().y, 0.75f, 0.03f);
    EXPECT_TRUE(cupCollider->OverlapPoint({1.5f, 1.5f}));   // in a rim
    EXPECT_FALSE(cupCollider->OverlapPoint({0.0f, 1.5f}));  // in the notch
    EXPECT_EQ(world.scene().GetSystem<PhysicsWorld2D>()->OverlapPoint({-1.5f, 1.0f}), cupCollider);
    engine::Bounds b = cupCollider->bounds();
    EXPECT_EQ(b.min(), Vec3(-2, 0, 0));
    EXPECT_EQ(b.max(), Vec3(2, 2, 0));
}

TEST(PolygonCollider2D, BadOutlinesLogOnceAndMakeNoShape) {
    engine::LogCapture log;
    World world([&](Scene& s) {
        s.CreateObject("empty").AddComponent<PolygonCollider2D>();  // not set yet: quiet
        s.CreateObject("flat").AddComponent<PolygonCollider2D>().set_points({{0, 0}, {1, 1}, {2, 2}});
        s.CreateObject("flatBox").AddComponent<BoxCollider2D>().set_size({0, 1});
    });
    Steps(world, 3);
    EXPECT_EQ(log.Count("has no area"), 2u);
    for (const char* name : {"empty", "flat", "flatBox"})
        EXPECT_EQ(world.scene().Find(name)->GetComponent<Collider2D>()->shapeCount(), 0) << name;
    // Setting a good outline later makes the shape.
    auto* flat = world.scene().Find("flat")->GetComponent<PolygonCollider2D>();
    flat->set_points({{0, 0}, {1, 0}, {0, 1}});
    EXPECT_EQ(flat->shapeCount(), 1);
    EXPECT_EQ(log.Count("has no area"), 2u);
}

// ---- Stays --------------------------------------------------------------------------------------

namespace {

// Counts stays per step and keeps the last solid stay's contacts.
class StayLog final : public Behaviour {
    ENGINE_COMPONENT(StayLog)
public:
    int enters = 0, triggerStays = 0, collisionStays = 0, exits = 0;
    int staysAtEnter = -1;  // stays heard when the enter came
    std::vector<engine::ContactPoint2D> firstContacts, lastContacts;
    void OnCollisionEnter2D(const Collision2D&) override { ++enters, staysAtEnter = collisionStays; }
    void OnTriggerEnter2D(Collider2D&) override { ++enters, staysAtEnter = triggerStays; }
    void OnCollisionStay2D(const Collision2D& c) override {
        if (collisionStays++ == 0) firstContacts = c.contacts;
        lastContacts = c.contacts;
    }
    void OnTriggerStay2D(Collider2D&) override { ++triggerStays; }
    void OnCollisionExit2D(const Collision2D&) override { ++exits; }
    void OnTriggerExit2D(Collider2D&) override { ++exits; }
};

// Hides `target` when its object's first solid stay comes: the target's contacts end, and report
// their exits, in the middle of that stay's report.
class HideOnStay final : public Behaviour {
    ENGINE_COMPONENT(HideOnStay)
public:
    engine::Handle<SceneObject> target;
    void OnCollisionStay2D(const Collision2D&) override {
        if (target && target->activeSelf()) target->SetActive(false);
    }
};

}  // namespace

TEST(Stay2D, AContactThatLastsHearsAStayEveryStepAfterItsEnterWithWhereItTouchesNow) {
    World world([](Scene& s) {
        s.engine().set_gravity({0, -10, 0});
        SceneObject& ground = s.CreateObject("ground");
        ground.AddComponent<BoxCollider2D>().set_size({10, 1});
        SceneObject& crate = s.CreateObject("crate");
        crate.transform().set_position({0.3f, 0.76f, 0});
        crate.AddComponent<BoxCollider2D>().set_size({0.5f, 0.5f});
        Body(crate);
        crate.AddComponent<StayLog>();
    });
    auto& log = *world.scene().Find("crate")->GetComponent<StayLog>();
    Steps(world, 30);
    EXPECT_EQ(log.enters, 1);
    EXPECT_EQ(log.staysAtEnter, 0) << "no stay in the step that began it";
    EXPECT_GE(log.collisionStays, 25);
    ASSERT_FALSE(log.lastContacts.empty());
    EXPECT_NEAR(log.lastContacts[0].point.y, 0.5f, 0.05f);  // the ground's top, now
    // Lifted away: the stays end with the exit.
    world.scene().Find("crate")->GetComponent<Rigidbody2D>()->set_bodyType(RigidbodyType2D::Kinematic);
    world.scene().Find("crate")->transform().set_position({0.3f, 5.0f, 0});
    Steps(world, 3);
    const int stays = log.collisionStays;
    Steps(world, 5);
    EXPECT_EQ(log.exits, 1);
    EXPECT_EQ(log.collisionStays, stays);
}

// A crate and a pebble on the ground; the crate's first stay hides the pebble, whose exit the
// ground hears inside that stay's report.
TEST(Stay2D, EachSideHearsItsOwnNormalsAndAnExitInsideAStayLeavesThatStaysContactsAlone) {
    World world([](Scene& s) {
        s.engine().set_gravity({0, -10, 0});
        SceneObject& ground = s.CreateObject("ground");
        ground.AddComponent<BoxCollider2D>().set_size({10, 1});
        ground.AddComponent<StayLog>();
        SceneObject& pebble = s.CreateObject("pebble");
        pebble.transform().set_position({-3.0f, 0.76f, 0});
        pebble.AddComponent<BoxCollider2D>().set_size({0.5f, 0.5f});
        Body(pebble);
        SceneObject& crate = s.CreateObject("crate");
        crate.transform().set_position({0.3f, 0.76f, 0});
        crate.AddComponent<BoxCollider2D>().set_size({0.5f, 0.5f});
        Body(crate);
        crate.AddComponent<HideOnStay>().target = &pebble;
        crate.AddComponent<StayLog>();
    });
    Steps(world, 30);
    const auto& crate = *world.scene().Find("crate")->GetComponent<StayLog>();
    const auto& ground = *world.scene().Find("ground")->GetComponent<StayLog>();
    EXPECT_EQ(ground.exits, 1) << "the pebble's contact ended when it was hidden";
    struct Side {
        const char* name;
        const std::vector<engine::ContactPoint2D>& contacts;
        float normalY;  // from the other collider toward the receiver's
    } sides[] = {{"crate's first stay", crate.firstContacts, 1.0f},
                 {"crate's last stay", crate.lastContacts, 1.0f},
                 {"ground's last stay", ground.lastContacts, -1.0f}};
    for (const Side& side : sides) {
        SCOPED_TRACE(side.name);
        ASSERT_FALSE(side.contacts.empty());
        for (const auto& c : side.contacts) {
            EXPECT_NEAR(c.normal.y, side.normalY, 1e-4f);
            EXPECT_NEAR(c.point.y, 0.5f, 0.05f);
            EXPECT_GT(c.point.x, -0.1f) << "a point of the pebble's contact";
        }
    }
}

TEST(Stay2D, ATriggerHeldInsideHearsTriggerStays) {
    World world([](Scene& s) {
        s.engine().set_gravity({0, 0, 0});
        SceneObject& zone = s.CreateObject("zone");
        auto& box = zone.AddComponent<BoxCollider2D>();
        box.set_size({2, 2});
        box.set_isTrigger(true);
        SceneObject& token = s.CreateObject("token");
        token.AddComponent<BoxCollider2D>().set_size({0.2f, 0.2f});
        Body(token, RigidbodyType2D::Kinematic);
        token.AddComponent<StayLog>();
    });
    Steps(world, 10);
    auto& log = *world.scene().Find("token")->GetComponent<StayLog>();
    EXPECT_EQ(log.enters, 1);
    EXPECT_GE(log.triggerStays, 8);
    EXPECT_EQ(log.collisionStays, 0);
}
