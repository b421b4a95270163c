// The glider runner's frame in the real scene 12: the character (seven body parts, kinematic while
// it lives, a loose ragdoll after death), the course's pieces, particles and the slow-motion clock,
// one headless frame of game work and physics at a time. Two states are timed: gliding along the
// course with the finger held, and the ragdoll falling and settling after the first wall.
#include <benchmark/benchmark.h>

#include "app/Game.h"
#include "minigames/GS_Player.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

constexpr int kGliderScene = 12;
constexpr float kFrame = 1.0f / 60.0f;

std::unique_ptr<Game> StartRun() {
    GameConfig config;
    config.startScene = kGliderScene;  // preferences in memory: the disk is not what is measured
    auto created = CreateGame(config);
    return std::move(created.game);
}

void Report(benchmark::State& state, engine::Engine& e) {
    if (auto* world = e.activeScene()->GetSystem<engine::PhysicsWorld>()) {
        state.counters["bodies"] = static_cast<double>(world->bodyCount());
        state.counters["colliders"] = static_cast<double>(world->colliderCount());
    }
    state.SetItemsProcessed(state.iterations());
}

// Frames while gliding: the finger went down on the ground and stays down; each iteration is one
// frame (the run is started again before it would reach the finish).
void BM_GliderFrameGliding(benchmark::State& state) {
    std::unique_ptr<Game> game;
    int frame = 0;
    for (auto _ : state) {
        if (!game || frame >= 600) {
            state.PauseTiming();
            game = StartRun();
            for (frame = 0; frame < 30; ++frame) game->engine->Frame(kFrame);
            game->engine->input().QueuePointer(engine::PointerEvent::Down, {540, 900});
            for (; frame < 60; ++frame) game->engine->Frame(kFrame);
            state.ResumeTiming();
        }
        game->engine->Frame(kFrame);
        ++frame;
    }
    Report(state, *game->engine);
}
BENCHMARK(BM_GliderFrameGliding)->Unit(benchmark::kMicrosecond);

// Frames after the first wall: the runner's seven parts are loose bodies, jointed, falling onto
// the course; the camera drifts on.
void BM_GliderFrameRagdoll(benchmark::State& state) {
    std::unique_ptr<Game> game;
    int frame = 0;
    for (auto _ : state) {
        if (!game || frame >= 240) {
            state.PauseTiming();
            game = StartRun();
            auto* runner = game->engine->activeScene()->FindObjectOfType<GS_Player>();
            for (int f = 0; f < 600 && !runner->isDead; ++f) game->engine->Frame(kFrame);
            frame = 0;
            state.ResumeTiming();
        }
        game->engine->Frame(kFrame);
        ++frame;
    }
    Report(state, *game->engine);
}
BENCHMARK(BM_GliderFrameRagdoll)->Unit(benchmark::kMicrosecond);

}  // namespace
