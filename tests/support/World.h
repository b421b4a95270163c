// A small world for tests: an engine with a fixed frame time, a seeded generator, a preference
// store in a temporary folder, and input injected by the test.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace testing_support {

// A folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class World {
public:
    // Builders for build indices 0, 1, ...; the first is loaded at once unless `load` is false.
    explicit World(std::vector<std::function<void(engine::Scene&)>> scenes, bool load = true,
                   bool persistent = false);
    // A world with one scene built by `build`.
    explicit World(std::function<void(engine::Scene&)> build = {});

    engine::Engine& engine() { return *engine_; }
    engine::Scene& scene() { return *engine_->activeScene(); }
    void Step(int frames = 1);
    // Steps until `done` or `maxFrames`; returns whether `done` came true.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 10000);
    const std::filesystem::path& saveFolder() const { return folder_.path(); }

    static constexpr float kFrame = 1.0f / 60.0f;

private:
    TempFolder folder_;
    std::unique_ptr<engine::Engine> engine_;
};

// A main camera at `position` looking along +z (tagged "MainCamera", as Camera::main looks for).
engine::SceneObject& AddMainCamera(engine::Scene& scene, engine::Vec3 position = {0, 0, -10});

}  // namespace testing_support
