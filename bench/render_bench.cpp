// What the rendering data costs on the CPU: tracing a sprite from a camera picture (the cutting
// stage makes one of 1242 x 2688 pixels per picture), stepping particles that collide, posing a
// skinned garment, and triangulating a piece's outline.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <string>
#include <memory>
#include <optional>

#include "platform/Engine.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Polygon.h"
#include "platform/render/Sprite.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A garment seen flat: a body with wavy sides, two sleeves and a neck hole, on clear pixels.
std::shared_ptr<engine::Texture> GarmentPicture(int w, int h) {
    auto tex = std::make_shared<engine::Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (x - w * 0.5f) / (w * 0.4f), v = (y - h * 0.5f) / (h * 0.45f);
            const bool body = std::fabs(u) < 0.7f + 0.1f * std::sin(v * 5.0f) && std::fabs(v) < 0.9f;
            const bool sleeve = v > 0.3f && v < 0.7f && std::fabs(u) < 1.15f - 0.3f * (v - 0.3f);
            const bool neck = std::hypot(u, v - 0.95f) < 0.25f;
            if ((body || sleeve) && !neck) tex->At(x, y) = {200, 40, 90, 255};
        }
    return tex;
}

void BM_SpriteFromCameraPicture(benchmark::State& state) {
    const auto tex = GarmentPicture(1242, 2688);
    size_t points = 0;
    for (auto _ : state) {
        auto sprite = engine::Sprite::Create(tex, {0, 0, 1242, 2688}, {0.5f, 0.5f}, 100.0f);
        points = sprite->vertices().size();
        benchmark::DoNotOptimize(sprite->triangles().data());
    }
    state.counters["outline_points"] = static_cast<double>(points);
}
BENCHMARK(BM_SpriteFromCameraPicture)->Unit(benchmark::kMillisecond);

// A scene built by `build`, loaded and live.
std::unique_ptr<engine::Engine> MakeEngine(std::function<void(engine::Scene&)> build) {
    auto engine = std::make_unique<engine::Engine>();
    engine::SceneList list;
    list.Add({"bench", std::move(build)});
    engine->scenes().SetList(std::move(list));
    engine->scenes().LoadNow(0);
    engine->Frame(kFrame);
    return engine;
}

// A floor at y = 0 for the particles to land on.
class Floor final : public engine::SceneSystem, public engine::ParticleCollisionWorld {
public:
    explicit Floor(engine::SceneObject* floor) : floor_(floor) {}
    void FixedStep(float) override {}
    std::optional<engine::ParticleHit> Cast(const engine::Vec3& from, const engine::Vec3& to, uint32_t) override {
        if (!(from.y > 0.0f && to.y <= 0.0f)) return std::nullopt;
        const float t = from.y / (from.y - to.y);
        return engine::ParticleHit{from + (to - from) * t, {0, 1, 0}, floor_};
    }

private:
    engine::SceneObject* floor_;
};

// A steady 1,000 particles (rate x lifetime), falling from a spray cone onto a floor they bounce on.
void BM_ParticleStepWithCollisions(benchmark::State& state) {
    auto engine = MakeEngine([](engine::Scene& s) {
        engine::SceneObject& floor = s.CreateObject("floor");
        s.AddSystem<Floor>(&floor);
        engine::SceneObject& emitter = s.CreateObject("emitter");
        emitter.transform().set_position({0, 2, 0});
        emitter.transform().set_eulerAngles({-60, 0, 0});
        auto& ps = emitter.AddComponent<engine::ParticleSystem>();
        ps.main.startLifetime = 2.0f;
        ps.main.startSpeed = {2.0f, 4.0f};
        ps.main.gravityModifier = 1.0f;
        ps.main.simulationSpace = engine::ParticleSimulationSpace::World;
        ps.emission.rateOverTime = 500.0f;
        ps.collision.enabled = true;
        ps.collision.lifetimeLoss = 0.0f;
        ps.collision.bounce = 0.4f;
    });
    for (int i = 0; i < 180; ++i) engine->Frame(kFrame);  // three seconds: emission and deaths balance
    auto* ps = engine->activeScene()->FindObjectOfType<engine::ParticleSystem>();
    for (auto _ : state) ps->Simulate(kFrame);
    state.counters["particles"] = ps->particleCount();
}
BENCHMARK(BM_ParticleStepWithCollisions)->Unit(benchmark::kMicrosecond);

// A garment of 5,000 vertices on a spine of 8 bones, each vertex on four of them.
void BM_BakeSkinnedMesh(benchmark::State& state) {
    auto mesh = engine::Mesh::Sphere(1.0f, 99, 49);  // 5,000 vertices
    auto engine = MakeEngine([&](engine::Scene& s) {
        engine::SceneObject& rig = s.CreateObject("rig");
        auto& skin = rig.AddComponent<engine::SkinnedMeshRenderer>();
        engine::SceneObject* parent = &rig;
        for (int b = 0; b < 8; ++b) {
            parent = &s.CreateObject("bone " + std::to_string(b), parent);
            parent->transform().set_localPosition({0, 0.25f, 0});
            skin.bones.push_back(parent);
        }
        skin.sharedMesh = mesh;
        for (size_t v = 0; v < mesh->vertexCount(); ++v) {
            engine::BoneWeight w;
            const int first = static_cast<int>(v % 5);
            w.boneIndex = {first, first + 1, first + 2, first + 3};
            w.weight = {0.4f, 0.3f, 0.2f, 0.1f};
            skin.boneWeights.push_back(w);
        }
        skin.BindToCurrentPose();
        for (auto& bone : skin.bones) bone->transform().set_localEulerAngles({0, 0, 8});
    });
    auto* skin = engine->activeScene()->FindObjectOfType<engine::SkinnedMeshRenderer>();
    engine::Mesh baked;
    for (auto _ : state) {
        skin->BakeMesh(baked);
        benchmark::DoNotOptimize(baked.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(mesh->vertexCount());
}
BENCHMARK(BM_BakeSkinnedMesh)->Unit(benchmark::kMicrosecond);

// A piece's outline with `range` points: a wavy, concave blob.
void BM_TriangulateOutline(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Polygon2 outline;
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * engine::kPi * i / n, r = 100.0f + 30.0f * std::sin(7.0f * a);
        outline.push_back({r * std::cos(a), r * std::sin(a)});
    }
    for (auto _ : state) benchmark::DoNotOptimize(engine::TriangulatePolygon(outline).data());
}
BENCHMARK(BM_TriangulateOutline)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
