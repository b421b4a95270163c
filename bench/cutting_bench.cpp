// The fabric-cutting stage frame by frame, with the fabric photographed by the stage's own camera
// (offscreen; Mesa's llvmpipe when there is no GPU) and sliced by the real slicer and manager.
// Setup is outside the timing; allocations made inside the timed frames are counted.
//   BM_CuttingFrameOverFabric  a whole frame while the finger is held and the scissor follows the
//                              pattern's path over the fabric: its trail, one wool emitter a frame
//                              in the fabric's colour, the tracked slicer recording and checking
//                              the fabric. Only frames that begin with the scissor over the fabric
//                              are timed; after each crossing (one slice) the cut is undone and
//                              the scissor goes back to the path's start, out of the timing
//   BM_FallingOffcuts          a whole frame with 10 offcuts falling as cloth: each a convex mesh
//                              collider, a continuous rigid body and a cloth, made by the manager
//                              from a real slice, one a frame; timed over the two seconds after
//                              the last, then made again
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "behaviours/BezierFollowScript.h"
#include "cutting/TnD_CuttingManager.h"
#include "cutting/TnD_Scissor.h"
#include "platform/cloth/Cloth.h"
#include "platform/core/Log.h"
#include "platform/packages/slicing/Slicing.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/CuttingSet.h"

namespace {

using namespace counting_allocator;
using engine::PointerEvent;
using engine::SceneObject;
using engine::Vec3;
using testing_support::CuttingSet;

constexpr int kFallingFrames = 120;  // two seconds of falling before the offcuts are made again

void ReportAllocations(benchmark::State& state) {
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(g_allocations), benchmark::Counter::kAvgIterations);
}

// The scissor back at the start of its path with the fabric uncut: the finger lifted, the slicer
// off (so the jump back is no cut), the cut undone and the offcut gone.
void StartOver(CuttingSet& set) {
    auto& input = set.world->engine().input();
    input.QueuePointer(PointerEvent::Up, {540, 960});
    set.world->Step();
    auto& follow = *set.scissor->GetComponent<BezierFollowScript>();
    set.scissor->GetComponent<engine::slicing::TrackedSlicer2D>()->set_enabled(false);
    follow.distanceTravelled = 0.0f;
    follow.hasEnded = false;
    set.scissor->transform().set_position(follow.pathSource->path().GetPoint(0));
    set.manager->UndoCut();
    engine::Scene& scene = set.world->scene();
    SceneObject* holder = scene.FindWithTag("Holder");
    while (holder->childCount() > 0) scene.DestroyImmediate(*holder->GetChild(0));
    set.world->Step(2);
    input.QueuePointer(PointerEvent::Down, {540, 960});
}

void BM_CuttingFrameOverFabric(benchmark::State& state) {
    engine::LogCapture quiet;  // the manager's case lines are not what is measured
    CuttingSet set;
    if (!set.pictured()) {
        state.SkipWithError("no OpenGL context for the fabric's picture");
        return;
    }
    auto& tool = *set.scissor->GetComponent<TnD_Scissor>();
    auto& follow = *set.scissor->GetComponent<BezierFollowScript>();
    const auto& slicer = *set.scissor->GetComponent<engine::slicing::TrackedSlicer2D>();
    set.world->engine().input().QueuePointer(PointerEvent::Down, {540, 960});
    int64_t crossings = 0, trailPoints = 0;
    g_allocations = 0;
    for (auto _ : state) {
        if (!tool.inFabric) {
            state.PauseTiming();
            for (int f = 0; f < 2000 && !tool.inFabric; ++f) {
                if (follow.hasEnded) StartOver(set), ++crossings;
                set.world->Step();
            }
            quiet.Clear();
            state.ResumeTiming();
        }
        g_counting = true;
        set.world->Step();
        g_counting = false;
        trailPoints += tool.tr->positionCount();
    }
    ReportAllocations(state);
    state.counters["crossings"] = static_cast<double>(crossings);
    state.counters["trail_points"] = benchmark::Counter(static_cast<double>(trailPoints), benchmark::Counter::kAvgIterations);
    state.counters["slices"] = slicer.slicesMade();
}
BENCHMARK(BM_CuttingFrameOverFabric)->Unit(benchmark::kMicrosecond);

// Trims a strip off the fabric along the world line from `from` to `to` (outside to outside) as
// the slicer does, and hands the pieces to the manager, which keeps the fabric and lets the strip
// fall. A hidden copy of the strip is kept in `strips` to drop again later.
bool TrimStrip(CuttingSet& set, Vec3 from, Vec3 to, std::vector<SceneObject*>& strips) {
    engine::Scene& scene = set.world->scene();
    SceneObject& fabric = *scene.FindWithTag("Fabric");
    auto& sliceable = *fabric.GetComponent<engine::slicing::Sliceable2D>();
    const Vec3 a = fabric.transform().InverseTransformPoint(from), b = fabric.transform().InverseTransformPoint(to);
    const auto pieces = engine::slicing::SliceAlong(sliceable, {{a.x, a.y}, {b.x, b.y}});
    if (pieces.size() != 2) return false;
    engine::slicing::SliceResult result{&fabric, pieces, {from, to}};
    set.manager->IdentifyCuts(result);
    SceneObject& strip = set.manager->fabric.Get() == pieces[0].Get() ? *pieces[1] : *pieces[0];
    SceneObject& copy = scene.Instantiate(strip, strip.transform().position(), strip.transform().rotation());
    copy.SetActive(false);
    strips.push_back(&copy);
    scene.DestroyImmediate(fabric);
    set.world->Step();
    return true;
}

void DropAgain(CuttingSet& set, const std::vector<SceneObject*>& strips) {
    engine::Scene& scene = set.world->scene();
    SceneObject* holder = scene.FindWithTag("Holder");
    while (holder->childCount() > 0) scene.DestroyImmediate(*holder->GetChild(0));
    for (SceneObject* strip : strips) {
        SceneObject& piece = scene.Instantiate(*strip, strip->transform().position(), strip->transform().rotation());
        piece.SetActive(true);
        set.manager->ConvertCut(piece);
        set.world->Step();  // cut one after another, as the scissor does
    }
}

void BM_FallingOffcuts(benchmark::State& state) {
    engine::LogCapture quiet;
    CuttingSet set;
    if (!set.pictured()) {
        state.SkipWithError("no OpenGL context for the fabric's picture");
        return;
    }
    // Four strips off the top, two off the bottom, two off each side, all outside the pattern.
    const float w = CuttingSet::kQuadWidth / 2 + 1, h = CuttingSet::kQuadHeight / 2 + 1;
    std::vector<SceneObject*> strips;
    bool cut = true;
    for (float y : {6.8f, 6.6f, 6.4f, 6.2f}) cut = cut && TrimStrip(set, {-w, y, 0}, {w, y - 0.1f, 0}, strips);
    for (float y : {-6.8f, -6.5f}) cut = cut && TrimStrip(set, {-w, y, 0}, {w, y + 0.1f, 0}, strips);
    for (float x : {-3.8f, -3.4f, 3.8f, 3.4f}) cut = cut && TrimStrip(set, {x, h, 0}, {x, -h, 0}, strips);
    SceneObject* holder = set.world->scene().FindWithTag("Holder");
    if (!cut || holder->childCount() != 10) {
        state.SkipWithError("the fabric did not give 10 offcuts");
        return;
    }
    int age = kFallingFrames;  // frames the offcuts have fallen; made afresh at the start
    g_allocations = 0;
    for (auto _ : state) {
        if (age == kFallingFrames) {
            state.PauseTiming();
            DropAgain(set, strips);
            quiet.Clear();
            age = 0;
            state.ResumeTiming();
        }
        g_counting = true;
        set.world->Step();
        g_counting = false;
        ++age;
    }
    int64_t particles = 0;
    for (int i = 0; i < holder->childCount(); ++i)
        if (auto* cloth = holder->GetChild(i)->GetComponent<engine::Cloth>()) particles += static_cast<int64_t>(cloth->particleCount());
    ReportAllocations(state);
    state.counters["offcuts"] = holder->childCount();
    state.counters["cloth_particles"] = static_cast<double>(particles);
}
BENCHMARK(BM_FallingOffcuts)->Unit(benchmark::kMicrosecond);

}  // namespace
