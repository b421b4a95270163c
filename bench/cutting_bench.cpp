// The cutting level of the level table, played headless by the level validator's own finger up to
// the cut (the garment dyed band by band, CUT pressed, the garment photographed into the fabric by
// the stage's camera, offscreen; Mesa's llvmpipe when there is no GPU). Setup is outside the
// timing; allocations made inside the timed frames are counted.
//   BM_CuttingFrameOverFabric  a whole frame while the finger is held and the scissor follows the
//                              pattern's path over the fabric: its trail, one wool emitter a frame
//                              in the fabric's colour, the tracked slicer recording and checking
//                              the fabric. Only frames that begin with the scissor over the fabric
//                              are timed (a slice at the way out of each crossing included); after
//                              the whole path RESTART brings the fabric and the scissor back and
//                              the offcuts are cleared, out of the timing
//   BM_FallingOffcuts          a whole frame with 10 offcuts falling as cloth: each a convex mesh
//                              collider, a continuous rigid body and a cloth, made by the manager
//                              from pieces the scissor cut off the fabric, one a frame; timed over
//                              the two seconds after the last, then made again
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/validator/CuttingPlayer.h"
#include "app/validator/PlaySession.h"
#include "behaviours/BezierFollowScript.h"
#include "cutting/TnD_CuttingLevel.h"
#include "cutting/TnD_CuttingManager.h"
#include "cutting/TnD_Scissor.h"
#include "platform/cloth/Cloth.h"
#include "platform/core/Log.h"
#include "platform/packages/slicing/Slicing.h"
#include "platform/window/CameraPictures.h"
#include "scenes/GameAssets.h"
#include "tests/support/CountingAllocator.h"

namespace {

using namespace counting_allocator;
using engine::SceneObject;

constexpr engine::Vec2 kHoldAt{540.0f, 960.0f};  // where the validator's finger rests while cutting
constexpr int kFallingFrames = 120;              // two seconds of falling before the offcuts are made again
constexpr size_t kOffcuts = 10;

// The cutting level at the moment the scissor is let go.
struct CuttingStage {
    engine::LogCapture quiet;  // the manager's case lines are not what is measured
    engine::OffscreenCameraPictures pictures;
    std::unique_ptr<validator::PlaySession> session;
    TnD_CuttingLevel* level = nullptr;
    TnD_Scissor* scissor = nullptr;
    std::string error;

    CuttingStage() {
        auto table = LoadLevelTable(DefaultAssetFolder() / "levels.json");
        if (!table.table) {
            error = table.error;
            return;
        }
        const auto& scenes = table.table->scenes;
        int index = 0;
        while (index < static_cast<int>(scenes.size()) && scenes[index].kind != SceneKind::BonusCutting) ++index;
        if (index == static_cast<int>(scenes.size())) {
            error = "the level table has no cutting level";
            return;
        }
        session = std::make_unique<validator::PlaySession>(std::filesystem::path{}, index, 1);
        if (session->game() == nullptr) {
            error = session->error();
            return;
        }
        error = validator::PlayToTheScissor(*session, scenes[index]);
        if (!error.empty()) return;
        level = session->scene().FindObjectOfType<TnD_CuttingLevel>();
        scissor = level->manager->Scissor->GetComponent<TnD_Scissor>();
        quiet.Clear();
    }

    BezierFollowScript& path() { return *level->scissorPath; }
    SceneObject& holder() { return *session->scene().FindWithTag("Holder"); }

    void ClearOffcuts() {
        while (holder().childCount() > 0) session->scene().DestroyImmediate(*holder().GetChild(0));
    }

    // RESTART, pressed until it is taken (it is refused within a second of the last one).
    void StartOver() {
        session->Release();
        for (int tries = 0; tries < 3; ++tries) {
            session->Click("restartBtn");
            if (!path().hasEnded && path().distanceTravelled == 0.0f) break;
            session->Seconds(1.0f);
        }
        ClearOffcuts();
        session->Press(kHoldAt);
    }
};

void ReportAllocations(benchmark::State& state) {
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(g_allocations), benchmark::Counter::kAvgIterations);
}

void BM_CuttingFrameOverFabric(benchmark::State& state) {
    CuttingStage stage;
    if (!stage.error.empty()) {
        state.SkipWithError(stage.error.c_str());
        return;
    }
    validator::PlaySession& s = *stage.session;
    const auto& slicer = *stage.path().GetComponent<engine::slicing::TrackedSlicer2D>();
    s.Press(kHoldAt);
    int64_t paths = 0, trailPoints = 0;
    g_allocations = 0;
    for (auto _ : state) {
        if (!stage.scissor->inFabric) {
            state.PauseTiming();
            for (int f = 0; f < 3000 && !stage.scissor->inFabric; ++f) {
                if (stage.path().hasEnded) stage.StartOver(), ++paths;
                s.Step();
            }
            stage.quiet.Clear();
            state.ResumeTiming();
        }
        g_counting = true;
        s.Step();
        g_counting = false;
        trailPoints += stage.scissor->tr->positionCount();
    }
    ReportAllocations(state);
    state.counters["paths"] = static_cast<double>(paths);
    state.counters["slices"] = slicer.slicesMade();
    state.counters["trail_points"] = benchmark::Counter(static_cast<double>(trailPoints), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CuttingFrameOverFabric)->Unit(benchmark::kMicrosecond);

// Hidden copies of the pieces the scissor cuts off, `count` of them, taken as the manager lets each
// fall: the finger held along the whole path, and again after RESTART, until there are enough.
std::vector<SceneObject*> CollectOffcuts(CuttingStage& stage, size_t count) {
    auto caught = std::make_shared<std::vector<SceneObject*>>();
    const std::vector<SceneObject*>& pieces = *caught;
    auto& slicer = *stage.path().GetComponent<engine::slicing::TrackedSlicer2D>();
    slicer.AddSliceListener(*stage.level, [caught, count](const engine::slicing::SliceResult& r) {
        for (const auto& piece : r.pieces)
            if (piece && piece->name() == "Cut" && caught->size() < count) {
                engine::Scene& scene = *piece->scene();
                SceneObject& copy = scene.Instantiate(*piece, piece->transform().position(), piece->transform().rotation());
                copy.SetActive(false);
                caught->push_back(&copy);
            }
    });
    stage.session->Press(kHoldAt);
    for (int run = 0; run < 2 * static_cast<int>(count) && pieces.size() < count; ++run) {
        stage.session->WaitFor([&] { return stage.path().hasEnded || pieces.size() >= count; }, 60.0f);
        if (pieces.size() < count) stage.StartOver();
    }
    stage.session->Release();
    return pieces;
}

void DropAgain(CuttingStage& stage, const std::vector<SceneObject*>& pieces) {
    stage.ClearOffcuts();
    for (SceneObject* cut : pieces) {
        SceneObject& piece = stage.session->scene().Instantiate(*cut, cut->transform().position(), cut->transform().rotation());
        piece.SetActive(true);
        stage.level->manager->ConvertCut(piece);
        stage.session->Step();  // cut one after another, as the scissor does
    }
}

void BM_FallingOffcuts(benchmark::State& state) {
    CuttingStage stage;
    if (!stage.error.empty()) {
        state.SkipWithError(stage.error.c_str());
        return;
    }
    const std::vector<SceneObject*> pieces = CollectOffcuts(stage, kOffcuts);
    if (pieces.size() != kOffcuts) {
        state.SkipWithError("the scissor did not cut 10 offcuts");
        return;
    }
    int age = kFallingFrames;  // frames the offcuts have fallen; made afresh at the start
    g_allocations = 0;
    for (auto _ : state) {
        if (age == kFallingFrames) {
            state.PauseTiming();
            DropAgain(stage, pieces);
            stage.quiet.Clear();
            age = 0;
            state.ResumeTiming();
        }
        g_counting = true;
        stage.session->Step();
        g_counting = false;
        ++age;
    }
    int64_t particles = 0;
    for (int i = 0; i < stage.holder().childCount(); ++i)
        if (auto* cloth = stage.holder().GetChild(i)->GetComponent<engine::Cloth>())
            particles += static_cast<int64_t>(cloth->particleCount());
    ReportAllocations(state);
    state.counters["offcuts"] = stage.holder().childCount();
    state.counters["cloth_particles"] = static_cast<double>(particles);
}
BENCHMARK(BM_FallingOffcuts)->Unit(benchmark::kMicrosecond);

}  // namespace
