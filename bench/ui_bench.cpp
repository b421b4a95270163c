// What the UI pass costs a frame: laying out a HUD-sized canvas, hit testing under the pointer and
// dragging a slider, and whether the steady-state pass touches the heap.
//
// The canvas holds 10 panels of 20 widgets (an image with a button, and a label under it): 410
// objects in all, more than any screen of the game shows at once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "platform/Engine.h"
#include "platform/ui/Widgets.h"

#include "tests/support/CountingAllocator.h"

using namespace counting_allocator;

namespace {

using engine::PointerEvent;
using engine::Vec2;

class Target final : public engine::Behaviour {
    ENGINE_COMPONENT(Target)
public:
    int presses = 0;
};

void BuildHud(engine::Scene& s) {
    auto& target = s.CreateObject("target").AddComponent<Target>();
    auto& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    for (int p = 0; p < 10; ++p) {
        auto& panel = s.CreateObject("panel", &canvas);
        for (int i = 0; i < 20; ++i) {
            auto& button = s.CreateObject("button", &panel);
            auto& r = button.AddComponent<engine::UIRect>();
            r.AnchorAt({0.1f * static_cast<float>(i % 10), 0.5f * static_cast<float>(i / 10)});
            r.anchoredPosition = {static_cast<float>(p), 40};
            r.sizeDelta = {90, 60};
            button.AddComponent<engine::Image>();
            button.AddComponent<engine::Button>().AddListener<Target>(target, [](Target& t) { ++t.presses; });
            auto& label = s.CreateObject("label", &button);
            label.AddComponent<engine::UIRect>().Stretch();
            label.AddComponent<engine::Text>().text = "<b>$</b>100";
        }
    }
    auto& slider = s.CreateObject("brushSize", &canvas);
    auto& r = slider.AddComponent<engine::UIRect>();
    r.sizeDelta = {400, 50};
    slider.AddComponent<engine::Image>();
    slider.AddComponent<engine::Slider>().AddListener<Target>(target, [](Target& t, float) { ++t.presses; });
}

struct Hud {
    engine::Engine engine;
    Hud() {
        engine::SceneList list;
        list.Add({"hud", BuildHud});
        engine.scenes().SetList(std::move(list));
        engine.scenes().LoadNow(0);
    }
    engine::Scene& scene() { return *engine.activeScene(); }
    void Pass() {
        engine.Frame(1.0f / 60.0f);
        engine::RunUiEvents(scene(), engine.input());
    }
};

void BM_UiPassIdlePointer(benchmark::State& state) {
    Hud hud;
    for (int i = 0; i < 10; ++i) hud.Pass();
    for (auto _ : state) {
        hud.engine.time().frameCount++;  // the pass runs once a frame
        engine::RunUiEvents(hud.scene(), hud.engine.input());
    }
}
BENCHMARK(BM_UiPassIdlePointer);

void BM_UiPassDraggingSlider(benchmark::State& state) {
    Hud hud;
    hud.engine.input().QueuePointer(PointerEvent::Down, {540, 960});
    for (int i = 0; i < 10; ++i) hud.Pass();
    float x = 400;
    for (auto _ : state) {
        x = x > 700 ? 400 : x + 7;
        hud.engine.input().QueuePointer(PointerEvent::Move, {x, 960});
        hud.engine.input().BeginFrame();
        hud.engine.time().frameCount++;
        engine::RunUiEvents(hud.scene(), hud.engine.input());
    }
}
BENCHMARK(BM_UiPassDraggingSlider);

void BM_HitTest(benchmark::State& state) {
    Hud hud;
    hud.Pass();
    for (auto _ : state) benchmark::DoNotOptimize(engine::HitTest(hud.scene(), {300, 1000}));
}
BENCHMARK(BM_HitTest);

// Heap allocations of steady-state frames with the UI pass, pointer dragging the slider.
void BM_UiPassSteadyStateAllocations(benchmark::State& state) {
    Hud hud;
    hud.engine.input().QueuePointer(PointerEvent::Down, {540, 960});
    for (int i = 0; i < 10; ++i) hud.Pass();
    size_t frames = 0;
    float x = 400;
    g_allocations = 0;
    for (auto _ : state) {
        x = x > 700 ? 400 : x + 7;
        hud.engine.input().QueuePointer(PointerEvent::Move, {x, 960});
        g_counting = true;
        hud.Pass();
        g_counting = false;
        ++frames;
    }
    state.counters["allocations_per_frame"] = static_cast<double>(g_allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_UiPassSteadyStateAllocations);

}  // namespace
