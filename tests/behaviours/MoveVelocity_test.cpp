/*
 * Drives a puck with queued pointer events and checks how a drag becomes the mover's force and
 * then the body's velocity. The fixture runs one 0.02 s frame per event, so each assertion can
 * name the exact step at which a change lands. The first test covers a steady drag and its
 * release, the second the easing and the limit on speed.
 */
#include <gtest/gtest.h>

#include "behaviours/MoveVelocity.h"
#include "platform/physics2d/Collider2D.h"
#include "support/World.h"

using engine::PointerEvent;
using engine::Vec2;
using testing_support::World;

namespace {

// Frames of exactly one physics step, so "the next step" is "the next frame".
struct PuckFixture : ::testing::Test {
    // Gravity is off, so the velocity read by the tests comes from the mover alone. The world must
    // stay the first member: the references below are initialised from its scene.
    World world{[](engine::Scene& s) {
        testing_support::AddMainCamera(s);
        auto& puck = s.CreateObject("puck");
        puck.AddComponent<engine::Rigidbody2D>().set_gravityScale(0.0f);
        puck.AddComponent<engine::BoxCollider2D>();
        puck.AddComponent<MoveVelocity>();
    }};
    engine::Rigidbody2D& body = *world.scene().Find("puck")->GetComponent<engine::Rigidbody2D>();
    MoveVelocity& mover = *world.scene().Find("puck")->GetComponent<MoveVelocity>();
    engine::Transform& puck = world.scene().Find("puck")->transform();

    void Frame(PointerEvent e, Vec2 at) {
        world.engine().input().QueuePointer(e, at);
        world.engine().Frame(0.02f);
    }
    // Presses at `from` and drags `perFrame` pixels a frame for `frames` frames.
    void Flick(Vec2 from, Vec2 perFrame, int frames) {
        Frame(PointerEvent::Down, from);
        // Positions are counted from `from`, not from the previous event, so the travel per frame
        // stays `perFrame`. No Up is sent: the finger is still down when this returns.
        for (int i = 1; i <= frames; ++i) Frame(PointerEvent::Move, from + perFrame * static_cast<float>(i));
    }
};

}  // namespace

TEST_F(PuckFixture, ADragSetsTheVelocityTowardTheFingersTravelAndReleaseStopsItAtTheNextStep) {
    Flick({500, 500}, {8, 6}, 50);
    // Eased toward the travel per frame times the sensitivity: (4, 3) units per second.
    EXPECT_NEAR(mover.force.x, 4.0f, 0.05f);
    EXPECT_NEAR(mover.force.y, 3.0f, 0.05f);
    EXPECT_NEAR(body.velocity().x, mover.force.x, 0.05f);
    const float movingX = puck.position().x;
    Frame(PointerEvent::Up, {900, 800});
    EXPECT_EQ(mover.force, engine::Vec3(0.0f));
    // The force is already zero here, yet the puck moved during this frame: its physics step still
    // used the old velocity.
    EXPECT_GT(puck.position().x, movingX) << "the release frame's step still ran at speed";
    world.engine().Frame(0.02f);
    EXPECT_EQ(body.velocity(), Vec2(0.0f)) << "stopped at the next physics step";
    const Vec2 stopped = body.position();
    world.engine().Frame(0.02f);
    EXPECT_EQ(body.position(), stopped);
}

TEST_F(PuckFixture, TheVelocityEasesTowardTheTravelAndAFastFlickIsHeldNearTopSpeed) {
    Flick({100, 500}, {40, 0}, 1);
    EXPECT_GT(mover.force.x, 0.0f);
    EXPECT_LT(mover.force.x, 10.0f) << "a smooth damp toward 20, not a jump to it";
    float fastest = 0.0f;
    // Flick sent the move for i = 1 (x = 140), so going on from i = 2 (x = 180) keeps the travel
    // at 40 pixels a frame.
    for (int i = 2; i <= 60; ++i) {
        Frame(PointerEvent::Move, {100.0f + 40.0f * static_cast<float>(i), 500});
        fastest = std::max(fastest, glm::length(body.velocity()));
        if (glm::length(body.velocity()) > 10.0f) {
            // Over topSpeed: the force is turned back to topSpeed along the body's travel.
            EXPECT_NEAR(glm::length(engine::Vec2(mover.force)), 10.0f, 1e-4f);
        }
    }
    EXPECT_GT(fastest, 10.0f);
    EXPECT_LT(fastest, 12.0f) << "at most one eased step over topSpeed; the finger asks for 20 units a second";
}
