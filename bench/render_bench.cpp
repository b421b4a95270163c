// What the rendering data costs on the CPU: tracing a sprite from a camera picture (the cutting
// stage makes one of 1242 x 2688 pixels per picture), stepping particles that collide, posing a
// skinned garment, and triangulating a piece's outline. And what drawing costs: a dye-shop
// frame at 1080 x 1920 through the offscreen renderer (Mesa's llvmpipe when there is no GPU),
// and the time from nothing to the first frame on screen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <string>
#include <memory>
#include <optional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "app/Game.h"
#include "bench/BenchPictures.h"
#include "platform/Engine.h"
#include "platform/gfx/Renderer.h"
#include "platform/window/GlContext.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Polygon.h"
#include "platform/render/Sprite.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

using bench::GarmentPicture;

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

// ---- Drawing ---------------------------------------------------------------------------------

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The first dye-shop level past its start panel, at 1080 x 1920.
std::unique_ptr<Game> DyeShopLevel() {
    GameConfig config;
    config.startScene = 1;
    auto created = CreateGame(config);
    if (!created.game) return nullptr;
    created.game->engine->screen() = engine::Screen{1080, 1920};
    auto& engine = *created.game->engine;
    for (int i = 0; i < 10; ++i) engine.Frame(kFrame);
    engine.input().QueuePointer(engine::PointerEvent::Down, {540, 900});
    engine.Frame(kFrame);
    engine.input().QueuePointer(engine::PointerEvent::Up, {540, 900});
    for (int i = 0; i < 30; ++i) engine.Frame(kFrame);
    return std::move(created.game);
}

// From nothing to the first frame: a GL context, the renderer (shaders, the font), the level
// table and the first dye-shop level's first frame drawn and finished, at 1080 x 1920. Each launch runs in a
// fresh child process that has never loaded the GL driver (registered before the frame benchmark,
// so this process has not either), and reports its own time; only the fork itself is left out.
void BM_LaunchToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            const auto start = std::chrono::steady_clock::now();
            double ms = -1.0;
            std::string error;
            if (auto context = engine::GlContext::CreateOffscreen(error)) {
                engine::GlRenderer renderer;
                GameConfig config;
                config.startScene = 1;
                auto created = CreateGame(config);
                if (created.game) {
                    auto& engine = *created.game->engine;
                    engine.SetRenderer([&](engine::Scene& scene) { renderer.DrawOffscreen(scene, 1080, 1920); });
                    engine.Frame(kFrame);
                    renderer.Finish();
                    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                    engine.SetRenderer(nullptr);
                }
            }
            const double peak = PeakMegabytes();
            const double report[2] = {ms, peak};
            [[maybe_unused]] auto written = write(fds[1], report, sizeof report);
            _exit(0);
        }
        close(fds[1]);
        double report[2] = {-1.0, 0.0};
        const auto got = read(fds[0], report, sizeof report);
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (got != static_cast<ssize_t>(sizeof report) || report[0] < 0.0) {
            state.SkipWithError("the child could not draw a first frame (no GL context?)");
            return;
        }
        state.SetIterationTime(report[0] / 1000.0);
        state.counters["child_peak_MB"] = report[1];
    }
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// A whole frame of the game, drawn at 1080 x 1920 into an offscreen target, waiting for the
// driver to finish (glFinish), so the figure is what a frame costs on this machine's GL.
void BM_DyeShopFrameOffscreen(benchmark::State& state) {
    std::string error;
    auto context = engine::GlContext::CreateOffscreen(error);
    if (!context) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    auto game = DyeShopLevel();
    if (!game) {
        state.SkipWithError("the level table does not load");
        return;
    }
    engine::GlRenderer renderer;
    renderer.InstallCameraHook();
    auto& engine = *game->engine;
    // 0: the game's frame with the drawing, as a window's frame (without the swap); 1: the
    // drawing alone; 2: the drawing and reading the picture back, as a screenshot does. Each waits
    // for the picture to be finished.
    const int64_t mode = state.range(0);
    engine.SetRenderer([&](engine::Scene& scene) { renderer.DrawOffscreen(scene, 1080, 1920); });
    for (auto _ : state) {
        if (mode == 0)
            engine.Frame(kFrame);
        else if (mode == 1)
            renderer.DrawOffscreen(*engine.activeScene(), 1080, 1920);
        else
            renderer.CaptureScene(*engine.activeScene());
        renderer.Finish();
    }
    engine.SetRenderer(nullptr);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = PeakMegabytes();
    state.SetLabel(context->Description());
}
BENCHMARK(BM_DyeShopFrameOffscreen)->ArgName("frame0_draw1_capture2")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();


}  // namespace
