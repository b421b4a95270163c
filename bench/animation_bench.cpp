// What the animators cost a frame: 100 animators, each playing a looping clip of five curves
// (a position, one Euler angle, a scale, a material float on its renderer's own instance and the
// active flag of a child), with a trigger-driven transition table looked at every frame.
//
// The scene is loaded and run for warm-up frames first, so the state entries, the target lookups
// and the material instances are made before timing; then Engine::Frame is timed, and the heap
// allocations made inside the timed frames are counted.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "platform/Engine.h"
#include "platform/animation/Animator.h"
#include "platform/render/Renderer.h"

#include "tests/support/CountingAllocator.h"

using namespace counting_allocator;

namespace {

class BenchRenderer final : public engine::Renderer {
    ENGINE_COMPONENT(BenchRenderer)
};

constexpr const char* kClip = R"({"name": "Idle", "length": 2, "loop": true, "curves": [
  {"property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.7, "value": [1, 0.5, 0]},
                                         {"time": 1.3, "value": [0, 1, 0]}, {"time": 2, "value": [0, 0, 0]}]},
  {"property": "localEulerAngles.y", "keys": [{"time": 0, "value": 0}, {"time": 2, "value": 360}]},
  {"property": "localScale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [1.2, 0.8, 1]},
                                      {"time": 2, "value": [1, 1, 1]}]},
  {"property": "material._FillAmount", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}, {"time": 2, "value": 0}]},
  {"path": "Sparkle", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 1, "value": true}]}]})";

constexpr const char* kController = R"({
  "parameters": [{"name": "canIron", "type": "trigger"}, {"name": "isDipped", "type": "bool"}],
  "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Other", "clip": "Idle"}],
  "transitions": [
    {"from": "Any", "to": "Other", "conditions": [{"parameter": "isDipped", "equals": true}]},
    {"from": "Idle", "to": "Other", "conditions": [{"parameter": "canIron"}]}]
})";

std::shared_ptr<const engine::AnimatorController> MakeController() {
    auto clip = engine::ParseAnimationClip(kClip, "bench.anim.json").clip;
    auto controller = engine::ParseAnimatorController(kController, "bench.controller.json").controller;
    controller->LinkClips([&](std::string_view) { return clip; });
    return controller;
}

void BM_FrameWith100Animators(benchmark::State& state) {
    engine::Engine engine;
    auto controller = MakeController();
    auto material = std::make_shared<engine::Material>();
    engine::SceneList list;
    list.Add({"animators", [&](engine::Scene& s) {
                  for (int i = 0; i < 100; ++i) {
                      engine::SceneObject& o = s.CreateObject("animated " + std::to_string(i));
                      o.AddComponent<BenchRenderer>().sharedMaterials = {material};
                      o.AddComponent<engine::Animator>(controller).speed = 1.0f + 0.01f * static_cast<float>(i);
                      s.CreateObject("Sparkle", &o);
                  }
              }});
    engine.scenes().SetList(std::move(list));
    engine.scenes().LoadNow(0);
    for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);
    g_allocations = 0;
    for (auto _ : state) {
        g_counting = true;
        engine.Frame(1.0f / 60.0f);
        g_counting = false;
    }
    state.counters["animators"] = 100;
    state.counters["curves_per_frame"] = 500;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(g_allocations), benchmark::Counter::kAvgIterations);
    state.counters["ns_per_animator"] =
        benchmark::Counter(100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWith100Animators);

}  // namespace
