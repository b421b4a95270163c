// What painting costs: one dab of a spray brush, a sticker decal, a stroke through a stencil mask
// with its counter kept, a counter query, a paint ray, and the one-off bake of a layer.
//
// The cloth is a 10 x 10 plane (about a garment's front) with a 512 x 512 layer, so a spray dab
// of radius 1 covers about 3 % of the layer (some 8,000 texels). Dabs alternate two colours, so
// every dab really rewrites its texels instead of finding them already painted.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/packages/paint/Paint.h"

namespace {

using namespace engine;

constexpr int kLayer = 512;

struct Cloth {
    explicit Cloth(std::shared_ptr<Mesh> mesh) : root(MakeTemplate("cloth")) {
        paintable = &root->AddComponent<PaintableMesh>();
        paintable->mesh = std::move(mesh);
        paintable->AddLayer(kLayer, kLayer);
        counter = &root->AddComponent<PaintCounter>();
        counter->ratio();  // build the tally, so dabs keep it
    }
    std::shared_ptr<SceneObject> root;
    PaintableMesh* paintable;
    PaintCounter* counter;
};

const Color kColors[2] = {{1, 0, 0, 1}, {0, 0, 1, 1}};

void BM_SprayDab(benchmark::State& state) {
    Cloth cloth(Mesh::Plane(10, 10, 8, 8));
    SphereBrush brush;
    brush.radius = static_cast<float>(state.range(0)) / 100.0f;
    int i = 0, texels = 0;
    for (auto _ : state) {
        brush.color = kColors[i++ & 1];
        texels = brush.Paint(*cloth.paintable, {0.3f, 0, -0.2f});
        benchmark::DoNotOptimize(texels);
    }
    state.counters["texels"] = texels;
}
BENCHMARK(BM_SprayDab)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// The free-spray brush: radius 1, flattened to 0.42 along its z, soft-edged, half opacity.
void BM_SprayDabSoftOnRoundGarment(benchmark::State& state) {
    Cloth cloth(Mesh::Sphere(3.0f, 48, 32));
    SphereBrush brush;
    brush.radius = 1;
    brush.scale = {1, 1, 0.42f};
    brush.hardness = 0.5f;
    brush.opacity = 0.5f;
    int i = 0, texels = 0;
    for (auto _ : state) {
        brush.color = kColors[i++ & 1];
        texels = brush.Paint(*cloth.paintable, {0, 0, -3});
        benchmark::DoNotOptimize(texels);
    }
    state.counters["texels"] = texels;
}
BENCHMARK(BM_SprayDabSoftOnRoundGarment)->Unit(benchmark::kMicrosecond);

void BM_StickerDecal(benchmark::State& state) {
    Cloth cloth(Mesh::Plane(10, 10, 8, 8));
    DecalPainter decal;
    decal.texture = std::make_shared<Texture>(64, 64, Color::White());
    decal.radius = 0.8f;
    int i = 0, texels = 0;
    for (auto _ : state) {
        decal.color = kColors[i++ & 1];
        texels = decal.Paint(*cloth.paintable, {1, 0, 1}, {0, -1, 0}, {0, 0, 1});
        benchmark::DoNotOptimize(texels);
    }
    state.counters["texels"] = texels;
}
BENCHMARK(BM_StickerDecal)->Unit(benchmark::kMicrosecond);

void BM_CounterQuery(benchmark::State& state) {
    Cloth cloth(Mesh::Plane(10, 10, 8, 8));
    SphereBrush brush;
    brush.radius = 2;
    brush.Paint(*cloth.paintable, Vec3(0));
    for (auto _ : state) benchmark::DoNotOptimize(cloth.counter->ratio());
}
BENCHMARK(BM_CounterQuery);

void BM_CombinedRatioOfThreeCounters(benchmark::State& state) {
    Cloth cloth(Mesh::Plane(10, 10, 8, 8));
    auto& b = cloth.root->AddComponent<PaintCounter>();
    auto& c = cloth.root->AddComponent<PaintCounter>();
    b.channel = PaintChannel::R;
    c.threshold = 0.9f;
    const std::vector<PaintCounter*> counters{cloth.counter, &b, &c};
    for (auto _ : state) benchmark::DoNotOptimize(PaintCounter::CombinedRatio(counters));
}
BENCHMARK(BM_CombinedRatioOfThreeCounters);

// A stencil stage: the cloth in a live scene under a stencil sheet, a counter limited to the
// stencil's opening, spray dabs through the sheet.
void BM_StencilDabWithCounter(benchmark::State& state) {
    auto opening = std::make_shared<Texture>(256, 256, Color::Clear());
    for (int y = 64; y < 192; ++y)
        for (int x = 32; x < 224; ++x) opening->At(x, y) = {255, 255, 255, 255};
    Engine e;
    SceneList list;
    list.Add({"stencil", [&](Scene& s) {
                  SceneObject& cloth = s.CreateObject("cloth");
                  auto& p = cloth.AddComponent<PaintableMesh>();
                  p.mesh = Mesh::Plane(10, 10, 8, 8);
                  p.AddLayer(kLayer, kLayer);
                  cloth.AddComponent<PaintCounter>().countMask = opening;
                  SceneObject& sheet = s.CreateObject("stencil");
                  sheet.transform().set_position({0, 2, 0});
                  sheet.transform().set_eulerAngles({90, 0, 0});
                  auto& mask = sheet.AddComponent<PaintMaskShape>();
                  mask.shape = opening;
                  mask.size = {10, 10};
              }});
    e.scenes().SetList(std::move(list));
    e.scenes().LoadNow(0);
    Scene& scene = *e.activeScene();
    auto& paintable = *scene.Find("cloth")->GetComponent<PaintableMesh>();
    auto& counter = *scene.Find("cloth")->GetComponent<PaintCounter>();
    counter.ratio();
    SphereBrush brush;
    brush.radius = 1;
    int i = 0, texels = 0;
    for (auto _ : state) {
        brush.color = kColors[i++ & 1];
        texels = brush.Paint(paintable, {3.5f, 0, 0});  // across the opening's edge
        benchmark::DoNotOptimize(counter.ratio());
    }
    state.counters["texels"] = texels;
}
BENCHMARK(BM_StencilDabWithCounter)->Unit(benchmark::kMicrosecond);

void BM_PaintRay(benchmark::State& state) {
    Cloth cloth(Mesh::Sphere(3.0f, 48, 32));  // 3,072 triangles
    for (auto _ : state)
        benchmark::DoNotOptimize(RaycastPaintable(*cloth.paintable, {0.3f, 0.2f, -8}, {0, 0, 1}));
}
BENCHMARK(BM_PaintRay)->Unit(benchmark::kMicrosecond);

void BM_Bake(benchmark::State& state) {
    const auto mesh = state.range(0) == 0 ? Mesh::Plane(10, 10, 8, 8) : Mesh::Sphere(3.0f, 48, 32);
    for (auto _ : state) benchmark::DoNotOptimize(SurfaceBake::Build(*mesh, kLayer, kLayer));
}
BENCHMARK(BM_Bake)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
