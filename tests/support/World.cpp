/*
 * Gives tests a real engine whose time moves only when they ask. The constructor registers the
 * scene builders in build-index order and, unless told not to, loads the first at once. After that
 * each frame passes through Step at a fixed 1/60 s.
 */
#include "support/World.h"

#include "platform/render/Camera.h"

#include <atomic>
#include <random>
#include <unistd.h>

namespace testing_support {

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    // The process id keeps test programs that run at once apart; the counter does so for folders
    // within one program.
    path_ = std::filesystem::temp_directory_path() /
            ("dyeshop-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // With an error_code a failed removal is dropped quietly instead of thrown, since an exception
    // leaving a destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

World::World(std::vector<std::function<void(engine::Scene&)>> scenes, bool load, bool persistent) {
    engine::EngineConfig config;
    if (persistent) config.saveFolder = folder_.path();
    config.seed = 12345;
    engine_ = std::make_unique<engine::Engine>(std::move(config));
    engine::SceneList list;
    for (size_t i = 0; i < scenes.size(); ++i) list.Add({"scene " + std::to_string(i), scenes[i]});
    engine_->scenes().SetList(std::move(list));
    if (load && !scenes.empty()) engine_->scenes().LoadNow(0);
}

World::World(std::function<void(engine::Scene&)> build)
    : World(std::vector<std::function<void(engine::Scene&)>>{std::move(build)}) {}

void World::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Frame(kFrame);
}

bool World::StepUntil(const std::function<bool()>& done, int maxFrames) {
    // The condition is tested before each frame, so one that already holds costs no frame.
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step();
    }
    return done();
}

engine::SceneObject& AddMainCamera(engine::Scene& scene, engine::Vec3 position) {
    auto& camera = scene.CreateObject("Main Camera");
    camera.set_tag("MainCamera");
    camera.transform().set_position(position);
    camera.AddComponent<engine::Camera>();
    return camera;
}

}  // namespace testing_support
