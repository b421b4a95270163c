// The real game for scenario tests: the level table and assets from assets/, a save folder of
// its own, and frames stepped by the test.
#pragma once

#include <filesystem>
#include <memory>

#include "app/Game.h"
#include "support/World.h"

namespace testing_support {

class GameWorld {
public:
    // Launches at `startScene` with the save folder `folder` (kept by the caller, so a second
    // launch can resume from it), on a phone screen of `screen` pixels.
    GameWorld(const std::filesystem::path& folder, int startScene = 0, uint64_t seed = 1, engine::Screen screen = {});

    engine::Engine& engine() { return *game_->engine; }
    Game& game() { return *game_; }
    engine::Scene& scene() { return *engine().activeScene(); }
    int sceneIndex() { return engine().scenes().activeBuildIndex(); }
    void Step(int frames = 1);
    void PressKey(engine::Key key);
    void Click(const std::string& button);
    template <class T>
    T* Find() {
        return scene().FindObjectOfType<T>(true);
    }

private:
    std::unique_ptr<Game> game_;
};

}  // namespace testing_support
