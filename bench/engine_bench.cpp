// What a frame costs the engine itself: calling behaviours, resuming sequences, and whether the
// steady-state frame loop touches the heap at all.
//
// Every benchmark builds one scene of 1,000 objects, loads it, runs warm-up frames so the first
// frame's Start calls and list growth are out of the way, and then times Engine::Frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "platform/Engine.h"

// ---- Heap counting ------------------------------------------------------------------------------
#include "tests/support/CountingAllocator.h"

using namespace counting_allocator;


namespace {

constexpr int kObjects = 1000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 10;

// A behaviour with the smallest real Update: a little arithmetic on its own state.
class Spinner final : public engine::Behaviour {
    ENGINE_COMPONENT(Spinner)
public:
    void Update() override { angle = angle * 0.999f + 0.25f; }
    float angle = 0.0f;
};

engine::Sequence TickEveryFrame(int64_t& ticks) {
    for (;;) {
        ++ticks;
        co_await engine::NextFrame();
    }
}

engine::Sequence TickEvery(float seconds, int64_t& ticks) {
    for (;;) {
        ++ticks;
        co_await engine::WaitSeconds(seconds);
    }
}

// Hosts one looping sequence, started with the behaviour; it has no Update of its own, so the
// frame's cost is the scheduler's.
class FrameTicker final : public engine::Behaviour {
    ENGINE_COMPONENT(FrameTicker)
public:
    void Start() override { StartSequence(TickEveryFrame(ticks)); }
    int64_t ticks = 0;
};

class TimedTicker final : public engine::Behaviour {
    ENGINE_COMPONENT(TimedTicker)
public:
    void Start() override { StartSequence(TickEvery(period, ticks)); }
    float period = 0.1f;
    int64_t ticks = 0;
};

// An engine (in-memory preferences) whose scene 0 is `build`, loaded and warmed up. `background`,
// when given, is scene 1, for a held background load.
std::unique_ptr<engine::Engine> MakeEngine(std::function<void(engine::Scene&)> build,
                                           std::function<void(engine::Scene&)> background = {}) {
    auto engine = std::make_unique<engine::Engine>(engine::EngineConfig{});
    engine::SceneList list;
    list.Add({"bench", std::move(build)});
    if (background) list.Add({"background", std::move(background)});
    engine->scenes().SetList(std::move(list));
    engine->scenes().LoadNow(0);
    for (int i = 0; i < kWarmUpFrames; ++i) engine->Frame(kFrame);
    return engine;
}

template <class T>
void AddObjects(engine::Scene& scene, const char* prefix, const std::function<void(T&, int)>& setUp = {}) {
    for (int i = 0; i < kObjects; ++i) {
        T& component = scene.CreateObject(prefix + std::to_string(i)).AddComponent<T>();
        if (setUp) setUp(component, i);
    }
}

using Clock = std::chrono::steady_clock;

double NanosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Engine::Frame with 1,000 behaviours that override Update.
void BM_FrameUpdatingBehaviours(benchmark::State& state) {
    auto engine = MakeEngine([](engine::Scene& s) { AddObjects<Spinner>(s, "spinner "); });
    if (engine->activeScene()->BehaviourCount() != kObjects) state.SkipWithError("scene not built");

    const auto start = Clock::now();
    for (auto _ : state) engine->Frame(kFrame);
    const double elapsed = NanosecondsSince(start);

    const double callbacks = static_cast<double>(state.iterations()) * kObjects;
    state.counters["ns_per_callback"] = elapsed / callbacks;
    state.SetItemsProcessed(static_cast<int64_t>(callbacks));
    benchmark::DoNotOptimize(engine->activeScene()->FindObjectOfType<Spinner>()->angle);
}
BENCHMARK(BM_FrameUpdatingBehaviours);

// Engine::Frame with 1,000 sequences that each wait for the next frame, over and over.
void BM_FrameResumingSequences(benchmark::State& state) {
    auto engine = MakeEngine([](engine::Scene& s) { AddObjects<FrameTicker>(s, "ticker "); });
    if (engine->scheduler().ActiveCount() != kObjects) state.SkipWithError("sequences not running");
    auto* first = engine->activeScene()->FindObjectOfType<FrameTicker>();

    const int64_t ticksBefore = first->ticks;
    const auto start = Clock::now();
    for (auto _ : state) engine->Frame(kFrame);
    const double elapsed = NanosecondsSince(start);

    if (first->ticks - ticksBefore != static_cast<int64_t>(state.iterations()))
        state.SkipWithError("a sequence missed a frame");
    const double resumes = static_cast<double>(state.iterations()) * kObjects;
    state.counters["ns_per_resume"] = elapsed / resumes;
    state.SetItemsProcessed(static_cast<int64_t>(resumes));
}
BENCHMARK(BM_FrameResumingSequences);

// 1,000 sequences on timed waits of 0.05 to 0.5 seconds: most frames resume only some of them, but
// every waiting one is looked at.
void BM_FrameTimedWaits(benchmark::State& state) {
    auto engine = MakeEngine([](engine::Scene& s) {
        AddObjects<TimedTicker>(s, "timer ", [](TimedTicker& t, int i) { t.period = 0.05f + 0.45f * (i % 10) / 9.0f; });
    });
    auto tickers = engine->activeScene()->FindObjectsOfType<TimedTicker>();
    auto totalTicks = [&] {
        int64_t sum = 0;
        for (auto* t : tickers) sum += t->ticks;
        return sum;
    };

    const int64_t ticksBefore = totalTicks();
    const auto start = Clock::now();
    for (auto _ : state) engine->Frame(kFrame);
    const double elapsed = NanosecondsSince(start);

    const double resumes = static_cast<double>(totalTicks() - ticksBefore);
    const double frames = static_cast<double>(state.iterations());
    state.counters["resumes_per_frame"] = resumes / frames;
    state.counters["ns_per_waiting_sequence"] = elapsed / (frames * kObjects);
    if (resumes > 0) state.counters["ns_per_resume"] = elapsed / resumes;
}
BENCHMARK(BM_FrameTimedWaits);

// Heap allocations of a steady-state frame: 1,000 updating behaviours, 1,000 looping sequences
// and a background load held back. Expected 0.
void BM_SteadyStateFrameAllocations(benchmark::State& state) {
    auto engine = MakeEngine(
        [](engine::Scene& s) {
            AddObjects<Spinner>(s, "spinner ");
            AddObjects<FrameTicker>(s, "ticker ");
        },
        [](engine::Scene& s) { AddObjects<Spinner>(s, "waiting "); });
    auto load = engine->scenes().LoadSceneAsync(1);
    for (int i = 0; i < kWarmUpFrames; ++i) engine->Frame(kFrame);

    g_allocations = 0;
    g_allocatedBytes = 0;
    for (auto _ : state) {
        g_counting = true;
        engine->Frame(kFrame);
        g_counting = false;
    }
    if (load->isDone() || load->discarded()) state.SkipWithError("the held load went ahead");

    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations) / frames;
    state.counters["bytes_per_frame"] = static_cast<double>(g_allocatedBytes) / frames;
}
BENCHMARK(BM_SteadyStateFrameAllocations);

}  // namespace
