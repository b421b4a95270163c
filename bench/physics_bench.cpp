// What one physics step costs: 50 dynamic bodies and 5 triggers in a tub, with behaviours that
// hear every trigger and collision callback.
//
//   Resting  the bodies lie in the tub, kept awake, five of them inside the triggers: contacts
//            and stays every step, no new pairs.
//   Raining  the bodies fall into the tub through the triggers and are lifted back up in turn:
//            pairs begin and end all the time.
// Each iteration is one PhysicsWorld::FixedStep of 0.02 s (the engine's frame around it is not
// timed); the time per iteration is the time per step.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics/Physics.h"

namespace {

constexpr int kBodies = 50;
constexpr int kTriggers = 5;
constexpr float kStep = 0.02f;

class Listener final : public engine::Behaviour {
    ENGINE_COMPONENT(Listener)
public:
    int64_t calls = 0;
    void OnTriggerEnter(engine::Collider&) override { ++calls; }
    void OnTriggerStay(engine::Collider&) override { ++calls; }
    void OnTriggerExit(engine::Collider&) override { ++calls; }
    void OnCollisionEnter(const engine::Collision&) override { ++calls; }
    void OnCollisionExit(const engine::Collision&) override { ++calls; }
};

engine::Vec3 Slot(int i, float height) {
    return {static_cast<float>(i % 10) * 1.1f - 5.0f, height + static_cast<float>(i / 10) * 1.1f,
            static_cast<float>((i * 7) % 5) * 1.1f - 2.2f};
}

void BuildTub(engine::Scene& s, float height) {
    auto wall = [&s](const char* name, engine::Vec3 at, engine::Vec3 size) {
        engine::SceneObject& o = s.CreateObject(name);
        o.transform().set_position(at);
        o.AddComponent<engine::BoxCollider>().set_size(size);
    };
    wall("floor", {0, -0.5f, 0}, {14, 1, 8});
    wall("left", {-7.5f, 3, 0}, {1, 8, 8});
    wall("right", {7.5f, 3, 0}, {1, 8, 8});
    wall("back", {0, 3, 4.5f}, {14, 8, 1});
    wall("front", {0, 3, -4.5f}, {14, 8, 1});
    for (int t = 0; t < kTriggers; ++t) {
        engine::SceneObject& bucket = s.CreateObject("bucket " + std::to_string(t));
        bucket.transform().set_position({static_cast<float>(t) * 2.5f - 5.0f, 1.0f, 0});
        auto& box = bucket.AddComponent<engine::BoxCollider>();
        box.set_isTrigger(true);
        box.set_size({1.5f, 2.0f, 6.0f});
        bucket.AddComponent<Listener>();
    }
    for (int i = 0; i < kBodies; ++i) {
        engine::SceneObject& o = s.CreateObject("body " + std::to_string(i));
        o.transform().set_position(Slot(i, height));
        if (i % 2 == 0)
            o.AddComponent<engine::BoxCollider>().set_size(engine::Vec3(0.8f));
        else
            o.AddComponent<engine::SphereCollider>().set_radius(0.4f);
        o.AddComponent<engine::Rigidbody>();
        o.AddComponent<Listener>();
    }
}

struct Bench {
    explicit Bench(float height) {
        engine::SceneList list;
        list.Add({"tub", [height](engine::Scene& s) { BuildTub(s, height); }});
        engine.scenes().SetList(std::move(list));
        engine.scenes().LoadNow(0);
        engine.Frame(kStep);  // loads and wakes the scene
        world = &engine::PhysicsWorld::For(*engine.activeScene());
        for (auto* rb : engine.activeScene()->FindObjectsOfType<engine::Rigidbody>()) bodies.push_back(rb);
    }
    engine::Engine engine;
    engine::PhysicsWorld* world = nullptr;
    std::vector<engine::Rigidbody*> bodies;
};

void BM_PhysicsStepResting(benchmark::State& state) {
    Bench bench(0.4f);
    for (int i = 0; i < 200; ++i) bench.world->FixedStep(kStep);  // settle
    for (auto _ : state) {
        for (auto* rb : bench.bodies) rb->WakeUp();
        bench.world->FixedStep(kStep);
    }
    state.counters["bodies"] = static_cast<double>(bench.world->bodyCount());
}
BENCHMARK(BM_PhysicsStepResting)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepRaining(benchmark::State& state) {
    Bench bench(4.0f);
    int next = 0;
    int64_t step = 0;
    for (auto _ : state) {
        // Every fourth step the next body is lifted back to the top, so the rain never stops.
        if (++step % 4 == 0) {
            engine::Rigidbody* rb = bench.bodies[static_cast<size_t>(next)];
            rb->transform().set_position(Slot(next, 6.0f));
            rb->set_velocity(engine::Vec3(0.0f));
            next = (next + 1) % kBodies;
        }
        bench.world->FixedStep(kStep);
    }
    state.counters["bodies"] = static_cast<double>(bench.world->bodyCount());
}
BENCHMARK(BM_PhysicsStepRaining)->Unit(benchmark::kMicrosecond);

}  // namespace
