/*
 * Drives FourAxisSwipe with queued pointer events and checks the angle it stores. A swipe is a
 * press, a move and a release, each followed by a frame. Directions near an axis give 0, 90, 180
 * or 270, and the rest must leave the previous angle alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "behaviours/FourAxisSwipe.h"
#include "support/World.h"

using engine::PointerEvent;
using engine::Vec2;
using testing_support::World;

TEST(FourAxisSwipe, ASwipeWithinThirtyDegreesOfAnAxisSetsItsAngleAndAnyOtherChangesNothing) {
    constexpr float kUnchanged = 45.0f;  // a value no swipe gives, set before each swipe
    // The unit swipe is (sin a, cos a), and the other axis has to stay under 0.5. At 29 degrees x
    // is about 0.485, so it counts as up; at 31 it is about 0.515 and nothing matches; at 61 y is
    // about 0.485, so it counts as right.
    struct Case {
        const char* name;
        float degreesFromUp;  // clockwise; 90 is right
        float want;
    } cases[] = {
        {"up", 0, 0},          {"down", 180, 180},     {"left", 270, 270},       {"right", 90, 90},
        {"29 degrees: x under 0.5", 29, 0},            {"31 degrees: x over 0.5", 31, kUnchanged},
        {"45 degrees", 45, kUnchanged},                {"59 degrees: y over 0.5", 59, kUnchanged},
        {"61 degrees: y under 0.5", 61, 90},           {"down-left diagonal", 225, kUnchanged},
    };
    World world([](engine::Scene& s) { s.CreateObject("swipe").AddComponent<FourAxisSwipe>(); });
    auto& swipe = *world.scene().FindObjectOfType<FourAxisSwipe>();
    auto& input = world.engine().input();
    const Vec2 start{500, 900};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        swipe.swipeAngle = kUnchanged;
        const float a = c.degreesFromUp * engine::kDeg2Rad;
        input.QueuePointer(PointerEvent::Down, start);
        world.Step();
        input.QueuePointer(PointerEvent::Move, start + Vec2(std::sin(a), std::cos(a)) * 150.0f);
        world.Step();
        input.QueuePointer(PointerEvent::Up, start + Vec2(std::sin(a), std::cos(a)) * 300.0f);
        world.Step();
        EXPECT_FLOAT_EQ(swipe.swipeAngle, c.want);
        // Holds for the rejected swipes too: the direction is stored even when the angle is not
        // changed.
        EXPECT_NEAR(glm::length(swipe.currentSwipe), 1.0f, 1e-5f);
    }
}

TEST(FourAxisSwipe, ATapThatGoesNowhereIsNoSwipe) {
    World world([](engine::Scene& s) { s.CreateObject("swipe").AddComponent<FourAxisSwipe>(); });
    auto& swipe = *world.scene().FindObjectOfType<FourAxisSwipe>();
    swipe.swipeAngle = 90.0f;
    world.engine().input().QueuePointer(PointerEvent::Down, {300, 300});
    // Press and release at one point give a zero vector, which has no direction to normalise; it
    // must stay zero and not turn into NaN.
    world.engine().input().QueuePointer(PointerEvent::Up, {300, 300});
    world.Step(2);
    EXPECT_EQ(swipe.currentSwipe, Vec2(0.0f));
    EXPECT_FLOAT_EQ(swipe.swipeAngle, 90.0f);
}
