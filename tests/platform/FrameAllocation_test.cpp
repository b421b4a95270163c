// The steady-state frame loop must not touch the heap: a phone frame that allocates now and then
// stutters now and then.
//
// This file replaces the global operator new and delete for the whole test program. They forward
// to malloc and free, and count only on a thread that has asked for counting, so every other test
// sees an ordinary heap. Sanitizer builds bring their own allocator, so there the replacement is
// left out and the test skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "platform/Engine.h"
#include "support/World.h"

#include "support/CountingAllocator.h"

using namespace counting_allocator;

namespace {

using engine::Behaviour;
using engine::Scene;
using engine::Sequence;

// Counts the heap allocations made on this thread while it lives.
class AllocationCount {
public:
#if !defined(DYESHOP_HEAP_IS_SANITIZED)
    AllocationCount() {
        g_allocations = 0;
        g_counting = true;
    }
    ~AllocationCount() { g_counting = false; }
    size_t Stop() {
        g_counting = false;
        return g_allocations;
    }
#else
    size_t Stop() { return 0; }
#endif
};

class Spinner final : public Behaviour {
    ENGINE_COMPONENT(Spinner)
public:
    void FixedUpdate() override { ++fixedSteps; }
    void Update() override { angle = angle * 0.99f + 1.0f; ++updates; }
    void LateUpdate() override { ++lateUpdates; }
    float angle = 0.0f;
    int updates = 0, lateUpdates = 0, fixedSteps = 0;
};

Sequence EveryFrame(int& ticks) {
    for (;;) {
        ++ticks;
        co_await engine::NextFrame();
    }
}

Sequence EveryEndOfFrame(int& ticks) {
    for (;;) {
        ++ticks;
        co_await engine::EndOfFrame();
    }
}

Sequence Every(float seconds, int& ticks) {
    for (;;) {
        ++ticks;
        co_await engine::WaitSeconds(seconds);
    }
}

// One behaviour starting one sequence of each kind of wait.
class Ticker final : public Behaviour {
    ENGINE_COMPONENT(Ticker)
public:
    void Start() override {
        StartSequence(EveryFrame(frameTicks));
        StartSequence(EveryEndOfFrame(endTicks));
        StartSequence(Every(period, timedTicks));
    }
    float period = 0.1f;
    int frameTicks = 0, endTicks = 0, timedTicks = 0;
};

// What one spinner and one ticker have done so far.
struct Work {
    int updates, lateUpdates, fixedSteps, frameTicks, endTicks, timedTicks;
};
Work WorkOf(const Spinner& s, const Ticker& t) {
    return {s.updates, s.lateUpdates, s.fixedSteps, t.frameTicks, t.endTicks, t.timedTicks};
}

constexpr int kObjects = 200;

void BuildBusyScene(Scene& s) {
    for (int i = 0; i < kObjects; ++i) {
        s.CreateObject("spinner").AddComponent<Spinner>();
        // Periods from under a frame's length to almost half a second, so most frames resume some of them.
        s.CreateObject("ticker").AddComponent<Ticker>().period = 0.01f + 0.05f * static_cast<float>(i % 10);
    }
}

}  // namespace

TEST(FrameAllocation, SteadyStateFramesMakeNoHeapAllocations) {
#if defined(DYESHOP_HEAP_IS_SANITIZED)
    GTEST_SKIP() << "the sanitizer's allocator replaces operator new";
#endif
    {
        // The count itself must see an allocation, or a pass below would mean nothing.
        AllocationCount count;
        void* probe = ::operator new(16);
        const size_t seen = count.Stop();
        ::operator delete(probe);
        ASSERT_EQ(seen, 1u);
    }

    testing_support::World world({BuildBusyScene, BuildBusyScene});
    auto load = world.engine().scenes().LoadSceneAsync(1);
    world.Step(120);  // every Start done and every list at its working size

    Scene& scene = world.scene();
    Spinner& spinner = *scene.FindObjectOfType<Spinner>();
    Ticker& slowest = *scene.FindObjectsOfType<Ticker>()[9];
    const Work before = WorkOf(spinner, slowest);
    ASSERT_EQ(world.engine().scheduler().ActiveCount(), 3u * kObjects);

    constexpr int kFrames = 300;
    AllocationCount count;
    world.Step(kFrames);
    const size_t allocations = count.Stop();

    const Work after = WorkOf(spinner, slowest);

    EXPECT_EQ(allocations, 0u) << "over " << kFrames << " steady-state frames";
    // The frames did their work: every callback and every kind of wait ran.
    EXPECT_EQ(after.updates - before.updates, kFrames);
    EXPECT_EQ(after.lateUpdates - before.lateUpdates, kFrames);
    EXPECT_GT(after.fixedSteps, before.fixedSteps);
    EXPECT_EQ(after.frameTicks - before.frameTicks, kFrames);
    EXPECT_EQ(after.endTicks - before.endTicks, kFrames);
    EXPECT_GE(after.timedTicks - before.timedTicks, 9) << "a 0.46 s wait over 5 s of frames";
    EXPECT_FALSE(load->isDone());
    EXPECT_FALSE(load->discarded());
    EXPECT_EQ(world.engine().scenes().activeBuildIndex(), 0);
}
