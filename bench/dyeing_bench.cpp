// The garment's dyeing on a 20,000-vertex garment, through the garment behaviour itself:
//   BM_GarmentColouringStep  one colouring of a physics step in which the garment rises: every
//                            rest vertex carried to the world by meshObj's placement, tested
//                            against the surface, the colour array rewritten and written to the
//                            mesh (and the dip recorded)
//   BM_SpongeBlend           one step of the sponge held on the garment (BlendColors)
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "dyeshop/DI_Player.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/ParticleSystem.h"

namespace {

using engine::Color;
using engine::Vec3;

constexpr int kVertices = 20000;

struct Garment {
    engine::Engine engine;
    DI_Player* player = nullptr;
    engine::BoxCollider* sponge = nullptr;

    Garment() {
        engine::SceneList list;
        list.Add({"dyeing", [this](engine::Scene& s) { Build(s); }});
        engine.scenes().SetList(std::move(list));
        engine.scenes().LoadNow(0);
        engine.Frame(0.02f);
    }

    void Build(engine::Scene& s) {
        auto& garment = s.CreateObject("Garment");
        garment.transform().set_position({0.0f, -3.0f, 0.0f});
        auto& meshObj = s.CreateObject("meshObj", &garment);
        meshObj.transform().set_localPosition({0.0f, 6.0f, 0.0f});
        meshObj.transform().set_localEulerAngles({0.0f, 0.0f, 7.0f});
        // A shirt-sized cloud hanging from its collar, in no particular order.
        auto mesh = std::make_shared<engine::Mesh>();
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> across(-2.0f, 2.0f), down(-6.0f, 0.0f), depth(-0.2f, 0.2f);
        for (int k = 0; k < kVertices; ++k) mesh->vertices.push_back({across(rng), down(rng), depth(rng)});
        meshObj.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
        meshObj.AddComponent<engine::MeshRenderer>().sharedMaterials = {std::make_shared<engine::Material>()};
        auto& p = garment.AddComponent<DI_Player>();
        p.meshObj = meshObj;
        p.designatedColors = {{4.0f, Color{1, 0, 0, 1}}, {2.5f, Color{0, 1, 0, 1}}, {1.0f, Color{0, 0, 1, 1}}};
        p.usedColors = p.designatedColors;
        auto& drops = s.CreateObject("drops");
        auto& emitter = drops.AddComponent<engine::ParticleSystem>();
        emitter.playOnAwake = false;
        emitter.emission.rateOverTime = 0.0f;
        p.drops = &emitter;
        p.dropsMat = std::make_shared<engine::Material>();
        player = &p;

        auto& spongeObject = s.CreateObject("Sponge");
        spongeObject.transform().set_position({0.0f, -3.0f, 0.0f});
        sponge = &spongeObject.AddComponent<engine::BoxCollider>();
        sponge->set_size({2.0f, 4.0f, 1.0f});
    }
};

void PerVertex(benchmark::State& state) {
    state.counters["ns_per_vertex"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kVertices,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GarmentColouringStep(benchmark::State& state) {
    Garment g;
    DI_Player& p = *g.player;
    const Color dye{0.9f, 0.2f, 0.3f, 1.0f};
    p.prevY = -3.1f;
    p.curY = -3.0f;
    for (auto _ : state) {
        p.ColorObject(dye);
        benchmark::DoNotOptimize(p.mesh->colors.data());
        benchmark::ClobberMemory();
    }
    PerVertex(state);
}
BENCHMARK(BM_GarmentColouringStep);

void BM_SpongeBlend(benchmark::State& state) {
    Garment g;
    DI_Player& p = *g.player;
    // Bands recorded at 4, 2.5 and 1: boundaries 0, 0.5 and 1 in mesh height.
    for (auto _ : state) {
        p.BlendColors(*g.sponge);
        benchmark::DoNotOptimize(p.mesh->colors.data());
        benchmark::ClobberMemory();
    }
    PerVertex(state);
}
BENCHMARK(BM_SpongeBlend);

}  // namespace
