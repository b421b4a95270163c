// The weighing level (scene 13) built by its real builder, with twelve items resting on the pans:
// the reference and five brass weights on the right pan, six on the left, two layers of three on
// each tray, settled before the timing.
//   BM_WeighingFrame      a whole headless frame: the scale's, beam's, pans' and camera rig's game
//                         work and the physics steps (one or two fixed steps of 0.02 s a frame)
//   BM_WeighingPhysics    one fixed step alone: every FixedUpdate (coupling, beam) and the 3D
//                         physics step with the pans' trigger tests
#include <benchmark/benchmark.h>

#include <memory>

#include "app/Game.h"
#include "minigames/WM_Scaler.h"
#include "minigames/WM_ScalesText.h"
#include "platform/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/SceneCatalog.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWeighingScene = 13;
constexpr int kItemsPerPan = 6;

struct LoadedScale {
    std::unique_ptr<Game> game;
    WM_ScalesText* scale = nullptr;
    std::string error;

    LoadedScale() {
        GameConfig config;
        config.startScene = kWeighingScene;
        auto created = CreateGame(config);
        if (!created.game) {
            error = created.error;
            return;
        }
        game = std::move(created.game);
        // Eleven small weights instead of the shelf's mixed items, so six fit on each tray.
        WeighingLevel& level = game->levels.scenes[kWeighingScene].weighing;
        level.items.clear();
        for (int i = 0; i < 2 * kItemsPerPan - 1; ++i) {
            std::string name = "W";
            name += std::to_string(i);
            level.items.push_back({name, 1.0f + static_cast<float>(i % 4), models::ItemShape::Weight});
        }
        engine().scenes().SetList(BuildSceneList(game->levels, game->assets));
        engine().scenes().LoadNow(kWeighingScene);
        Step(2);
        scale = engine().activeScene()->FindObjectOfType<WM_ScalesText>();
        PileOnThePans(level);
        Step(240);  // four seconds: everything lands, the needle and the beam settle
    }

    engine::Engine& engine() { return *game->engine; }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) engine().Frame(kFrame);
    }

    void PileOnThePans(const WeighingLevel& level) {
        engine::Scene& s = *engine().activeScene();
        for (size_t i = 0; i < level.items.size(); ++i) {
            // The reference stands in the middle of the right pan's bottom layer: slot 1 there.
            const size_t slot = i < kItemsPerPan ? i : i + 1;
            const bool left = slot < kItemsPerPan;
            const engine::Vec3 pan = (left ? scale->weighLeftRb : scale->weighRightRb)->position();
            size_t k = slot % kItemsPerPan;
            if (!left && k == 1) k = kItemsPerPan - 1;
            const float x = pan.x + 0.5f * static_cast<float>(static_cast<int>(k % 3) - 1);
            const float y = pan.y + 0.05f + 0.5f * static_cast<float>(k / 3);
            s.Find(level.items[i].name)->transform().set_position({x, y, 0.0f});
        }
    }

    size_t Resting() const { return scale->wmL->addedObjects.size() + scale->wmR->addedObjects.size(); }
};

LoadedScale& Scale() {
    static LoadedScale loaded;
    return loaded;
}

void BM_WeighingFrame(benchmark::State& state) {
    LoadedScale& s = Scale();
    if (!s.game) return state.SkipWithError(s.error.c_str());
    for (auto _ : state) s.Step(1);
    state.counters["resting"] = static_cast<double>(s.Resting());
    state.counters["difference"] = s.scale->resultantWeight;
}
BENCHMARK(BM_WeighingFrame)->Unit(benchmark::kMicrosecond);

void BM_WeighingPhysics(benchmark::State& state) {
    LoadedScale& s = Scale();
    if (!s.game) return state.SkipWithError(s.error.c_str());
    engine::Scene& scene = *s.engine().activeScene();
    for (auto _ : state) {
        scene.RunFixedUpdate();
        scene.RunSystemsFixedStep(0.02f);
    }
    state.counters["resting"] = static_cast<double>(s.Resting());
}
BENCHMARK(BM_WeighingPhysics)->Unit(benchmark::kMicrosecond);

}  // namespace
