// What the 2D physics world, the convex splitting of outlines and the vertex path cost.
//
// The physics benchmarks build one scene, run warm-up frames until the bodies have settled, then
// time Engine::Frame with one physics step per frame (a frame of exactly the fixed step).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/Engine.h"
#include "platform/packages/path/VertexPath.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/ConvexPieces.h"
#include "platform/physics2d/Rigidbody2D.h"

#include "tests/support/CountingAllocator.h"

using namespace counting_allocator;

namespace {

using engine::Vec2;
using engine::Vec3;

// A static ground and `count` boxes in columns of ten, settled onto it.
std::unique_ptr<engine::Engine> Pile(int count) {
    auto e = std::make_unique<engine::Engine>();
    engine::SceneList list;
    // The builder keeps its own copy of `count`, because the list is moved into the engine, which
    // outlives this call.
    list.Add({"pile", [count](engine::Scene& s) {
                  auto& ground = s.CreateObject("ground");
                  ground.AddComponent<engine::BoxCollider2D>().set_size({400, 1});
                  for (int i = 0; i < count; ++i) {
                      auto& box = s.CreateObject("box");
                      // Integer division picks the column and the remainder the row: with 200
                      // boxes, box 23 is in column 2, row 3, at x = 3.0 - 13.33 = -10.33 and y =
                      // 1.0 + 3.15 = 4.15. The 1.05 spacing makes each column settle downwards
                      // during the warm-up.
                      box.transform().set_position({(i / 10) * 1.5f - count / 15.0f, 1.0f + (i % 10) * 1.05f, 0});
                      box.AddComponent<engine::BoxCollider2D>();
                      box.AddComponent<engine::Rigidbody2D>();
                  }
              }});
    e->scenes().SetList(std::move(list));
    e->scenes().LoadNow(0);
    for (int i = 0; i < 300; ++i) e->Frame(e->time().fixedDeltaTime);
    return e;
}

void BM_Physics2DStepSettledPile(benchmark::State& state) {
    auto e = Pile(static_cast<int>(state.range(0)));
    for (auto _ : state) e->Frame(e->time().fixedDeltaTime);
    state.counters["bodies"] = static_cast<double>(state.range(0));
    // The rate divides box-steps by elapsed time and the inversion turns that into seconds per box
    // per step: 200 boxes at 100 microseconds a step give 5e-7 s, which the console prints with an
    // SI suffix.
    state.counters["perBody_ns"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Physics2DStepSettledPile)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

void BM_Physics2DSteadyStateAllocations(benchmark::State& state) {
    auto e = Pile(200);
    size_t frames = 0;
    // Cleared only after the pile is built and settled, so the figure leaves out set-up
    // allocations.
    g_allocations = 0;
    for (auto _ : state) {
        // The flag is up only around the frame, which keeps the benchmark loop's own work out of
        // the count.
        g_counting = true;
        e->Frame(e->time().fixedDeltaTime);
        g_counting = false;
        ++frames;
    }
    state.counters["allocationsPerFrame"] = static_cast<double>(g_allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_Physics2DSteadyStateAllocations)->Unit(benchmark::kMicrosecond);

// Kinematic triggers sweeping over static colliders: the overlap query Box2D does not do for us,
// plus the enter and exit callbacks it causes.
void BM_Physics2DKinematicTriggers(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto e = std::make_unique<engine::Engine>();
    engine::SceneList list;
    list.Add({"sweep", [count](engine::Scene& s) {
                  s.engine().set_gravity({0, 0, 0});
                  for (int i = 0; i < count; ++i) {
                      auto& post = s.CreateObject("post");
                      // Rows of twenty posts, 3 apart: post 23 stands at (9, 3) and its sweeper
                      // starts 1.5 to its left, at (7.5, 3).
                      post.transform().set_position({(i % 20) * 3.0f, (i / 20) * 3.0f, 0});
                      post.AddComponent<engine::BoxCollider2D>();
                      auto& sweeper = s.CreateObject("sweeper");
                      sweeper.transform().set_position({(i % 20) * 3.0f - 1.5f, (i / 20) * 3.0f, 0});
                      sweeper.AddComponent<engine::BoxCollider2D>().set_isTrigger(true);
                      auto& rb = sweeper.AddComponent<engine::Rigidbody2D>();
                      rb.set_bodyType(engine::RigidbodyType2D::Kinematic);
                      // At 3 units a second a sweeper is centred on its first post after half a
                      // second of game time, then on the next post in its row one second later.
                      rb.set_velocity({3.0f, 0.0f});
                  }
              }});
    e->scenes().SetList(std::move(list));
    e->scenes().LoadNow(0);
    for (auto _ : state) e->Frame(e->time().fixedDeltaTime);
    state.counters["sweepers"] = count;
}
BENCHMARK(BM_Physics2DKinematicTriggers)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_SplitIntoConvexPieces(benchmark::State& state) {
    const int spikes = static_cast<int>(state.range(0)) / 2;
    std::vector<Vec2> star;
    // Even points lie at radius 5 and odd ones at radius 4, evenly spaced over one full turn, so
    // every odd point is a concave corner the splitter must deal with. An argument of 64 gives 32
    // spikes and 64 points.
    for (int i = 0; i < spikes * 2; ++i) {
        float r = (i % 2 == 0) ? 5.0f : 4.0f;
        float a = engine::kPi * static_cast<float>(i) / static_cast<float>(spikes);
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    size_t pieces = 0;
    for (auto _ : state) {
        auto split = engine::physics2d::SplitIntoConvexPieces(star, 8);
        pieces = split.pieces.size();
        benchmark::DoNotOptimize(split);
    }
    state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_SplitIntoConvexPieces)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_VertexPathPointAtDistance(benchmark::State& state) {
    std::vector<Vec3> points;
    // A flat spiral from the origin: point i has radius i and angle 0.01 * i radians, so the last
    // one is 999 out after about 1.6 turns.
    for (int i = 0; i < 1000; ++i) points.push_back({std::cos(i * 0.01f) * i, std::sin(i * 0.01f) * i, 0});
    const engine::VertexPath path(points);
    float d = 0.0f;
    // About 997 queries cover the path once, so lookups are spread over its whole length instead
    // of repeating one spot.
    const float step = path.length() / 997.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(path.GetPointAtDistance(d));
        d += step;
        // Wrapping after the step keeps every queried distance between 0 and the path's length.
        if (d > path.length()) d = 0.0f;
    }
}
BENCHMARK(BM_VertexPathPointAtDistance);

}  // namespace
