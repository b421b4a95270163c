#include "support/GameWorld.h"

#include <stdexcept>

namespace testing_support {

GameWorld::GameWorld(const std::filesystem::path& folder, int startScene, uint64_t seed, engine::Screen screen) {
    GameConfig config;
    config.saveFolder = folder;
    config.startScene = startScene;
    config.seed = seed;
    config.beforeFirstScene = [screen](engine::Engine& e) {
        e.screen() = screen;
        return std::string();
    };
    auto created = CreateGame(config);
    if (!created.game) throw std::runtime_error(created.error);
    game_ = std::move(created.game);
}

void GameWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine().Frame(World::kFrame);
}

void GameWorld::PressKey(engine::Key key) {
    engine().input().QueueKey(key);
    Step();
}

void GameWorld::Click(const std::string& button) {
    // A click is a tap on the button: queued this frame, felt by the UI the next.
    engine().input().QueueClick(button);
    Step(2);
}

}  // namespace testing_support
