// What a cut of the fabric costs: one slice of a traced 1242 x 2688 camera picture's outline along
// a 200-point track (the polygon work alone, and with the pieces made as scene objects), and the
// camera picture itself (drawn and read back through the offscreen renderer; Mesa's llvmpipe when
// there is no GPU). The outline trace is render_bench's BM_SpriteFromCameraPicture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench/BenchPictures.h"
#include "platform/Engine.h"
#include "platform/gfx/Renderer.h"
#include "platform/packages/slicing/Slicing.h"
#include "platform/render/CameraPicture.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/Sprite.h"
#include "platform/window/GlContext.h"

namespace {

using engine::DVec2;
using engine::Loop2d;
using engine::Region2;

std::shared_ptr<engine::Sprite> FabricSprite() {
    static const auto sprite = engine::Sprite::Create(bench::GarmentPicture(1242, 2688), {0, 0, 1242, 2688});
    return sprite;
}

std::vector<Region2> FabricRegions() {
    std::vector<Loop2d> loops;
    for (const auto& loop : FabricSprite()->outlines()) {
        Loop2d l;
        for (const auto& p : loop) l.push_back(DVec2(p));
        loops.push_back(std::move(l));
    }
    return engine::MakeRegions(loops).regions;
}

// 200 points from well left of the fabric to well right of it, waving across the body.
Loop2d Track() {
    Loop2d track;
    for (int i = 0; i < 200; ++i) {
        const double t = i / 199.0;
        track.push_back({-8.0 + 16.0 * t, 2.0 + 1.5 * std::sin(t * 12.0)});
    }
    return track;
}

size_t PointCount(const std::vector<Region2>& regions) {
    size_t n = 0;
    for (const Region2& r : regions) {
        n += r.outer.size();
        for (const Loop2d& h : r.holes) n += h.size();
    }
    return n;
}

void BM_SliceTracedOutline(benchmark::State& state) {
    const auto regions = FabricRegions();
    const Loop2d track = Track();
    size_t pieces = 0;
    for (auto _ : state) {
        pieces = 0;
        for (const Region2& r : regions) pieces += engine::SplitRegion(r, engine::SimplifyPath(track, 0.01), 1e-4).size();
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["outline_points"] = static_cast<double>(PointCount(regions));
    state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_SliceTracedOutline)->Unit(benchmark::kMillisecond);

// The same cut as the game makes it: split, triangulate, and make each piece an object with its
// mesh, material, collider and sliceable.
void BM_SliceIntoPieceObjects(benchmark::State& state) {
    engine::Engine e;
    engine::SceneList list;
    list.Add({"cutting", [](engine::Scene&) {}});
    e.scenes().SetList(std::move(list));
    e.scenes().LoadNow(0);
    e.Frame(1.0f / 60.0f);
    engine::Scene& scene = *e.activeScene();
    const auto regions = FabricRegions();
    const Loop2d track = Track();
    auto material = std::make_shared<engine::Material>("Unlit");
    size_t pieces = 0, vertices = 0;
    for (auto _ : state) {
        engine::SceneObject& fabric = scene.CreateObject("fabric");
        auto& sliceable = fabric.AddComponent<engine::slicing::Sliceable2D>();
        sliceable.SetPiece(regions, {}, material);
        const auto made = engine::slicing::SliceAlong(sliceable, track);
        pieces = made.size();
        vertices = 0;
        state.PauseTiming();
        for (const auto& p : made) {
            vertices += p->GetComponent<engine::MeshFilter>()->sharedMesh->vertexCount();
            scene.DestroyImmediate(*p);
        }
        scene.DestroyImmediate(fabric);
        state.ResumeTiming();
    }
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["piece_vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_SliceIntoPieceObjects)->Unit(benchmark::kMillisecond);

// The camera picture of the cutting stage: 1242 x 2688 with depth, drawn and read back.
void BM_CameraPicture(benchmark::State& state) {
    std::string error;
    auto context = engine::GlContext::CreateOffscreen(error);
    if (!context) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    engine::GlRenderer renderer;
    renderer.InstallCameraHook();
    engine::Engine e;
    engine::SceneList list;
    engine::Camera* camera = nullptr;
    list.Add({"studio", [&](engine::Scene& s) {
                  auto& garment = s.CreateObject("garment");
                  garment.AddComponent<engine::MeshFilter>().sharedMesh = engine::Mesh::Sphere(3.0f, 48, 24);
                  auto lit = std::make_shared<engine::Material>();
                  lit->color = engine::Color{0.8f, 0.2f, 0.3f, 1.0f};
                  garment.AddComponent<engine::MeshRenderer>().sharedMaterials = {lit};
                  auto& eye = s.CreateObject("txtgen_camera");
                  eye.transform().set_position({0, 0, -10});
                  camera = &eye.AddComponent<engine::Camera>();
                  camera->clearFlags = engine::CameraClearFlags::Depth;
                  camera->targetTexture = std::make_shared<engine::RenderTexture>(1, 1);
              }});
    e.scenes().SetList(std::move(list));
    e.scenes().LoadNow(0);
    e.Frame(1.0f / 60.0f);
    for (auto _ : state) benchmark::DoNotOptimize(engine::TakePicture(*camera, 1242, 2688)->data());
    state.SetLabel(context->Description());
}
BENCHMARK(BM_CameraPicture)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The triangles of the pieces of that cut.
void BM_TriangulateCutPieces(benchmark::State& state) {
    std::vector<Region2> pieces;
    for (const Region2& r : FabricRegions())
        for (Region2& p : engine::SplitRegion(r, engine::SimplifyPath(Track(), 0.01), 1e-4)) pieces.push_back(std::move(p));
    size_t triangles = 0;
    for (auto _ : state) {
        triangles = 0;
        for (const Region2& p : pieces) triangles += engine::TriangulateRegion(p).triangles.size() / 3;
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_TriangulateCutPieces)->Unit(benchmark::kMillisecond);

}  // namespace
