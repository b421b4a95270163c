// The craft stations in the real scenes of the level table, the game created headless as for
// level_bench and taken to the station by its own stage calls (no dyeing: the garment is the
// scene's plain one). Setup is outside the timing.
//   BM_SprayStrokeThroughMask  one frame's dab of the stencil can: its paint ray through the
//                              stencil's mask onto the garment (a stroke across the cut-out,
//                              alternating colours so texels really change), then the stencil's
//                              scoring step (the counter's combined ratio and the value)
//   BM_IronFrame               a whole frame of ironing: the finger held and circling, the iron
//                              pressed and heating (kept short of burning), its steam particles
//                              hitting and painting the garment, the counter, the gloss
//   BM_BurningFrame            the same frame with the iron burning: the scorch painted and
//                              fading, the glow, the smoke, a dark puff a frame
//   BM_StiffenFabric           StiffenFabric on a 2,000-particle cloth, per frame of the sequence
//                              (one batch of 15 handed over with the whole array)
//   BM_StationFrame            a whole frame's game work at each station with the finger working:
//                              0 stencil spraying (scene 3), 1 freehand spraying (scene 11),
//                              2 freehand stickers (scene 11; a stamp every half second)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "app/Game.h"
#include "dyeshop/ClothHandler.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/Engine.h"
#include "platform/cloth/Cloth.h"
#include "platform/packages/paint/Paint.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "tools/TnD_Iron.h"
#include "tools/TnD_Stencil.h"

namespace {

using engine::PointerEvent;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

struct Shop {
    std::unique_ptr<Game> game;
    DI_Manager* m = nullptr;
    DI_Player* garment = nullptr;
    std::string error;

    explicit Shop(int scene) {
        GameConfig config;
        config.startScene = scene;  // preferences in memory
        auto created = CreateGame(config);
        if (!created.game) {
            error = created.error;
            return;
        }
        game = std::move(created.game);
        Step(2);
        m = engine().activeScene()->FindObjectOfType<DI_Manager>(true);
        garment = engine().activeScene()->FindObjectOfType<DI_Player>(true);
        if (!m || !garment) error = "the scene has no manager or garment";
    }

    engine::Engine& engine() { return *game->engine; }
    engine::Scene& scene() { return *engine().activeScene(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine().Frame(kFrame);
    }
    bool WaitFor(const std::function<bool()>& done, float seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60.0f); ++f) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // The start tap, then the dye stage ended by the manager, as the complete button would.
    bool ToStation(Stage stage) {
        engine().input().QueueClick("startTap");
        Step(30);
        if (m->curStage == Stage::Dye) m->CallNextStage();
        if (!WaitFor([&] { return m->curStage == stage; }, 10.0f)) return false;
        Step(120);  // the garment arrives and the tool gets ready
        return true;
    }
    Vec2 Pixel(const Vec3& at) {
        const Vec3 p = engine::Camera::main(scene())->WorldToScreenPoint(at);
        return {p.x, p.y};
    }
    void Pointer(PointerEvent e, Vec2 at) { engine().input().QueuePointer(e, at); }
    SceneObject* ActiveChild(SceneObject* parent) {
        if (parent)
            for (const auto& c : parent->children())
                if (c->activeInHierarchy()) return c.get();
        return nullptr;
    }
};

bool Ready(benchmark::State& state, Shop& shop, Stage stage) {
    if (!shop.error.empty()) {
        state.SkipWithError(shop.error.c_str());
        return false;
    }
    if (!shop.ToStation(stage)) {
        state.SkipWithError("the station was not reached");
        return false;
    }
    return true;
}

// A point on a circle of `radius` pixels around `centre`, one step of 64 a frame.
Vec2 Circling(Vec2 centre, float radius, int64_t frame) {
    const float a = static_cast<float>(frame % 64) / 64.0f * 6.2831853f;
    return centre + Vec2{std::cos(a), std::sin(a)} * radius;
}

void BM_SprayStrokeThroughMask(benchmark::State& state) {
    Shop shop(3);
    if (!Ready(state, shop, Stage::SprayStencil)) return;
    SceneObject* can = shop.ActiveChild(shop.garment->sprayPainters.Get());
    TnD_Stencil* stencil = shop.garment->stencil ? shop.garment->stencil->GetComponent<TnD_Stencil>() : nullptr;
    engine::PaintHitter* hitter = can ? can->GetComponentInChildren<engine::PaintHitter>(true) : nullptr;
    engine::SphereBrush* brush = can ? can->GetComponentInChildren<engine::SphereBrush>(true) : nullptr;
    if (!stencil || !hitter || !brush) {
        state.SkipWithError("no can, brush or stencil at the station");
        return;
    }
    hitter->set_enabled(true);
    const Vec3 sheet = stencil->transform().position();
    const engine::Color colours[2] = {{0.9f, 0.2f, 0.3f, 1.0f}, {0.2f, 0.4f, 0.9f, 1.0f}};
    int64_t frame = 0;
    int64_t texels = 0;
    for (auto _ : state) {
        // Across the sheet and back, 0.05 units a frame, a row lower each pass.
        const float t = static_cast<float>(frame % 120) / 60.0f;
        const float x = -1.5f + 1.5f * (t < 1.0f ? t * 2.0f : 4.0f - t * 2.0f);
        const float y = sheet.y - 1.2f + 0.3f * static_cast<float>((frame / 120) % 9);
        brush->color = colours[(frame / 120) & 1];
        texels += hitter->PaintRay({x, y, sheet.z - 10.0f}, {0.0f, 0.0f, 1.0f});
        stencil->UpdateStencilProgress();
        ++frame;
    }
    state.counters["texels_per_dab"] = static_cast<double>(texels) / static_cast<double>(std::max<int64_t>(frame, 1));
    state.counters["fill"] = stencil->fill;
}
BENCHMARK(BM_SprayStrokeThroughMask)->Unit(benchmark::kMicrosecond);

// Level 2 at its ironing station with the finger down on the garment: the station's iron, or
// none (the benchmark skipped) when the level never gets there.
TnD_Iron* PressTheIron(benchmark::State& state, Shop& shop, Vec2 centre) {
    if (!Ready(state, shop, Stage::Ironing)) return nullptr;
    SceneObject* holder = shop.scene().FindWithTag("Iron");
    TnD_Iron* iron = holder && holder->GetChild(0) ? holder->GetChild(0)->GetComponent<TnD_Iron>() : nullptr;
    if (!iron || !shop.WaitFor([&] { return iron->gameObject().activeInHierarchy(); }, 5.0f)) {
        state.SkipWithError("no iron at the station");
        return nullptr;
    }
    shop.Pointer(PointerEvent::Down, centre);
    shop.Step();
    return iron;
}

void BM_IronFrame(benchmark::State& state) {
    Shop shop(2);
    const Vec2 centre{540.0f, 1100.0f};
    TnD_Iron* iron = PressTheIron(state, shop, centre);
    if (!iron) return;
    int64_t frame = 0;
    for (auto _ : state) {
        iron->heatFill = std::fmin(iron->heatFill, 0.5f);  // pressed and hot, never burning
        shop.Pointer(PointerEvent::Move, Circling(centre, 250.0f, frame++));
        shop.engine().Frame(kFrame);
    }
    state.counters["ironed"] = iron->progressAmount;
    state.counters["stage_ironing"] = shop.m->curStage == Stage::Ironing ? 1 : 0;
}
BENCHMARK(BM_IronFrame)->Unit(benchmark::kMicrosecond);

// The same frame with the iron burning: no steam ironing, but the scorch painted under the sole,
// the scorch layer fading, the glow, the smoke and a dark puff a frame.
void BM_BurningFrame(benchmark::State& state) {
    Shop shop(2);
    const Vec2 centre{540.0f, 1100.0f};
    TnD_Iron* iron = PressTheIron(state, shop, centre);
    if (!iron) return;
    int64_t frame = 0;
    for (auto _ : state) {
        iron->heatFill = 1.0f;
        shop.Pointer(PointerEvent::Move, Circling(centre, 250.0f, frame++));
        shop.engine().Frame(kFrame);
    }
    state.counters["burning"] = iron->isBurning ? 1 : 0;
}
BENCHMARK(BM_BurningFrame)->Unit(benchmark::kMicrosecond);

// A 2,000-particle strip of cloth with its handler; each iteration is one frame of StiffenFabric
// (a new sequence started whenever the last one ends, outside the timing).
class Host final : public engine::Behaviour {
    ENGINE_COMPONENT(Host)
};

void BM_StiffenFabric(benchmark::State& state) {
    constexpr int kParticles = 2000;
    engine::Engine e;
    engine::SceneList list;
    list.Add({"cloth", [](engine::Scene& s) {
                  auto& piece = s.CreateObject("Fabric");
                  auto mesh = std::make_shared<engine::Mesh>();
                  for (int i = 0; i < kParticles; ++i)
                      mesh->vertices.push_back({static_cast<float>(i % 40) * 0.1f, static_cast<float>(i / 40) * 0.1f, 0});
                  for (uint32_t i = 0; i + 41 < kParticles; ++i)
                      if (i % 40 != 39) mesh->triangles.insert(mesh->triangles.end(), {i, i + 1, i + 40, i + 1, i + 41, i + 40});
                  mesh->RecalculateBounds();
                  piece.AddComponent<engine::Cloth>(mesh).useGravity = false;
                  piece.AddComponent<ClothHandler>();
                  s.CreateObject("host").AddComponent<Host>();
              }});
    e.scenes().SetList(std::move(list));
    e.scenes().LoadNow(0);
    e.Frame(kFrame);
    engine::Scene& scene = *e.activeScene();
    auto& handler = *scene.FindObjectOfType<ClothHandler>();
    auto& host = *scene.FindObjectOfType<Host>();
    // Only the sequence is measured, not the cloth's own step.
    handler.cloth->set_enabled(false);
    engine::SequenceId id{};
    bool running = false;
    int64_t frames = 0;
    for (auto _ : state) {
        if (!running) {
            state.PauseTiming();
            handler.ResetCoefficients();
            state.ResumeTiming();
            id = host.StartSequence(handler.StiffenFabric());  // its first batch: particle 0
        } else {
            e.Frame(kFrame);
        }
        running = e.scheduler().IsRunning(id);
        ++frames;
    }
    state.counters["frames_per_run"] = static_cast<double>(kParticles / 15 + 2);
}
BENCHMARK(BM_StiffenFabric)->Unit(benchmark::kMicrosecond);

void BM_StationFrame(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    Shop shop(which == 0 ? 3 : 11);
    const Stage stage = which == 0 ? Stage::SprayStencil : Stage::SprayFree;
    if (!Ready(state, shop, stage)) return;
    if (which == 2) {
        shop.m->CallNextStage();  // on to the freehand stickers
        if (!shop.WaitFor([&] { return shop.m->curStage == Stage::StickerFree; }, 5.0f)) {
            state.SkipWithError("the sticker station was not reached");
            return;
        }
        shop.Step(90);
    }
    // The finger over the stencil's cut-out, the garment's middle, or where the stamper puts its
    // head on the garment's middle (the head sits above the stamper).
    Vec3 aim = shop.garment->meshObj->GetComponent<engine::Collider>()->bounds().center;
    if (which == 0) aim = shop.garment->stencil->transform().position();
    SceneObject* tool = which == 2 ? shop.ActiveChild(shop.garment->stickers.Get())
                                   : shop.ActiveChild(shop.garment->sprayPainters.Get());
    if (tool == nullptr) {
        state.SkipWithError("no tool in hand");
        return;
    }
    if (which == 2 && tool->GetChild(0)) {
        const Vec3 offset = tool->GetChild(0)->transform().position() - tool->transform().position();
        aim = {aim.x - offset.x, aim.y - offset.y, tool->transform().position().z};
    } else {
        aim.z = tool->transform().position().z;
    }
    const Vec2 centre = shop.Pixel(aim);
    if (which != 2) {
        shop.Pointer(PointerEvent::Down, centre);
        shop.Step();
    }
    int64_t frame = 0;
    for (auto _ : state) {
        const Vec2 at = Circling(centre, 60.0f, frame);
        if (which == 2) {
            // Press, hold and lift every half second: a stamp each time.
            const int64_t phase = frame % 30;
            shop.Pointer(phase == 0 ? PointerEvent::Down : phase == 20 ? PointerEvent::Up : PointerEvent::Move, at);
        } else {
            shop.Pointer(PointerEvent::Move, at);
        }
        shop.engine().Frame(kFrame);
        ++frame;
    }
    state.counters["sticker_value"] = shop.m->stickerValue;
    state.counters["stencil_value"] = shop.m->stencilValue;
    state.counters["sprayed"] = shop.garment->sprayCounter ? shop.garment->sprayCounter->ratio() : 0.0f;
}
BENCHMARK(BM_StationFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
