/*
 * Checks how sequences, coroutines owned by a behaviour, are started, resumed and ended. A started
 * sequence runs at once to its first wait; after that the scheduler resumes it as World steps
 * frames, until it finishes or its host is disabled, hidden or removed. Test sequences push
 * numbers into a vector to show how far they got, and a Tracker local counts when a coroutine
 * frame is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "support/World.h"

using engine::Behaviour;
using engine::Scene;
using engine::Sequence;
using testing_support::World;

namespace {

// Has no callbacks of its own; it only gives sequences an owner.
class Host final : public Behaviour {
    ENGINE_COMPONENT(Host)
};

// Counts its own destruction, so a test can tell that a stopped sequence's frame is gone.
struct Tracker {
    int* destroyed;
    ~Tracker() { ++*destroyed; }
};

struct Fixture : ::testing::Test {
    World world{[](Scene& s) { s.CreateObject("host").AddComponent<Host>(); }};
    // Initialised from world, so world has to stay declared above it.
    Host& host = *world.scene().FindObjectOfType<Host>();
    std::vector<int> steps;
    int destroyed = 0;
};

// Pushes 1 when started, 2 after half a second of game time and 3 one frame later. The tracker
// comes to life only when the body first runs, and dies with the coroutine frame.
Sequence Steps(std::vector<int>& steps, int* destroyed) {
    Tracker tracker{destroyed};
    steps.push_back(1);
    co_await engine::WaitSeconds(0.5f);
    steps.push_back(2);
    co_await engine::NextFrame();
    steps.push_back(3);
}

}  // namespace

using SequenceTest = Fixture;

TEST_F(SequenceTest, StartingRunsAtOnceUpToTheFirstWait) {
    host.StartSequence(Steps(steps, &destroyed));
    EXPECT_EQ(steps, std::vector<int>{1});
}

TEST_F(SequenceTest, AFunctionReturningASequenceDoesNothingUntilStarted) {
    {
        Sequence s = Steps(steps, &destroyed);
        EXPECT_TRUE(steps.empty());
    }
    EXPECT_EQ(destroyed, 0) << "the frame never ran, so its locals never existed";
}

TEST_F(SequenceTest, WaitSecondsCountsScaledGameTime) {
    host.StartSequence(Steps(steps, &destroyed));
    world.Step(29);  // 29/60 s: not yet
    EXPECT_EQ(steps, std::vector<int>{1});
    world.Step(1);   // 30/60 s = 0.5 s
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    world.Step(1);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(destroyed, 1);
    // A finished sequence must also leave the scheduler, not just stop running.
    EXPECT_EQ(world.engine().scheduler().ActiveCount(), 0u);

    steps.clear();
    world.engine().time().timeScale = 0.5f;
    host.StartSequence(Steps(steps, &destroyed));
    // 59 frames at half speed are 59/120 s, about 0.492 s and short of 0.5 s; the 60th reaches it.
    world.Step(59);
    EXPECT_EQ(steps, std::vector<int>{1}) << "half speed: a second of frames for half a second";
    world.Step(1);
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
}

namespace {
Sequence Waits(std::vector<int>& steps) {
    // Even a wait of zero seconds suspends, so nothing is pushed during the start.
    co_await engine::WaitSeconds(0.0f);
    steps.push_back(1);
    co_await engine::NextFrame();
    steps.push_back(2);
    co_await engine::EndOfFrame();
    steps.push_back(3);
}
}  // namespace

TEST_F(SequenceTest, AZeroWaitResumesNextFrameAndEndOfFrameInTheSameFrame) {
    host.StartSequence(Waits(steps));
    EXPECT_TRUE(steps.empty());
    world.Step();
    EXPECT_EQ(steps, std::vector<int>{1});
    // This one step resumes from NextFrame, pushes 2, asks for the end of the frame and gets it
    // before the step returns, pushing 3.
    world.Step();
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3})) << "the end-of-frame wait is met in the frame it was asked";
}

TEST(SequenceStop, StopsOnStopDisableAndRemovalAndDestroysTheFrame) {
    enum class How { Stop, StopAll, Disable, HideObject, Destroy, UnloadScene };
    for (How how : {How::Stop, How::StopAll, How::Disable, How::HideObject, How::Destroy, How::UnloadScene}) {
        SCOPED_TRACE(static_cast<int>(how));
        // The second, empty scene exists for the UnloadScene case, which loads index 1.
        World world({[](Scene& s) { s.CreateObject("host").AddComponent<Host>(); }, [](Scene&) {}});
        Host& host = *world.scene().FindObjectOfType<Host>();
        std::vector<int> steps;
        int destroyed = 0;
        auto id = host.StartSequence(Steps(steps, &destroyed));
        // Five frames are about 0.083 s, so every case stops the sequence in the middle of its
        // half-second wait.
        world.Step(5);
        switch (how) {
            case How::Stop: host.StopSequence(id); break;
            case How::StopAll: host.StopAllSequences(); break;
            case How::Disable: host.set_enabled(false); break;
            case How::HideObject: host.gameObject().SetActive(false); break;
            case How::Destroy: world.scene().Destroy(host.gameObject()); break;
            case How::UnloadScene: world.engine().scenes().LoadScene(1); break;
        }
        // A full second is well past that wait: a surviving sequence would have pushed 2 and 3 by
        // now.
        world.Step(60);
        EXPECT_EQ(steps, std::vector<int>{1});
        // Exactly one: the frame is freed, and not freed twice.
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(world.engine().scheduler().ActiveCount(), 0u);
    }
}

namespace {
Sequence DisablesItsOwnHost(Host& host, std::vector<int>& steps, int* destroyed) {
    Tracker tracker{destroyed};
    steps.push_back(1);
    // The sequence is running at this moment, so its frame cannot be destroyed here; the end is
    // put off until it suspends.
    host.set_enabled(false);
    steps.push_back(2);  // still running: it ends at its next wait
    co_await engine::NextFrame();
    steps.push_back(3);
}

Sequence StartsAnother(Host& host, std::vector<int>& steps) {
    steps.push_back(1);
    host.StartSequence(Waits(steps));  // runs at once to its first wait
    steps.push_back(10);
    co_await engine::NextFrame();
    steps.push_back(20);
}
}  // namespace

TEST_F(SequenceTest, ASequenceThatDisablesItsHostEndsAtItsNextWait) {
    host.StartSequence(DisablesItsOwnHost(host, steps, &destroyed));
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    // All of this happened inside StartSequence, before any frame ran.
    EXPECT_EQ(destroyed, 1);
    world.Step(3);
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
}

TEST_F(SequenceTest, SequencesStartedInsideOthersRunInTheirOwnRight) {
    host.StartSequence(StartsAnother(host, steps));
    // The inner sequence stopped at its zero wait without pushing, so control came straight back
    // and 10 follows 1.
    EXPECT_EQ(steps, (std::vector<int>{1, 10}));
    world.Step();
    // One frame resumes both: the outer pushes 20, then the inner pushes its 1.
    EXPECT_EQ(steps, (std::vector<int>{1, 10, 20, 1}));
}

TEST_F(SequenceTest, AnInactiveHostStartsNothing) {
    host.set_enabled(false);
    engine::LogCapture log;
    // An id of 0 means nothing was started. The coroutine was created but its body never ran, so
    // steps stays empty.
    EXPECT_EQ(host.StartSequence(Steps(steps, &destroyed)), 0u);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(log.Count("not started"), 1u);
}
