// A level played by the validator as a player would play it: the real game headless in a save
// folder of its own, frames stepped at 60 a second, and a finger that presses, moves and releases
// the primary pointer and presses on-screen buttons. The session reads what a player can see (where
// things are, what the texts say) to decide; it moves things only through the pointer.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/Game.h"
#include "platform/Engine.h"

class SessionRecorder;

namespace validator {

class PlaySession {
public:
    // Launches the game at `scene` from an empty save in a temporary folder of its own (removed
    // with the session). `error` is set, and `game()` is null, when the game cannot start.
    PlaySession(const std::filesystem::path& assetFolder, int scene, uint64_t seed);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    Game* game() { return game_.get(); }
    const std::string& error() const { return error_; }
    engine::Engine& engine() { return *game_->engine; }
    engine::Scene& scene() { return *engine().activeScene(); }
    int sceneIndex() { return engine().scenes().activeBuildIndex(); }
    int64_t frames() const { return frames_; }
    double wallSeconds() const;

    // Keeps the play from here on as a recorded session in `replay` (it replays exactly with
    // `--replay`), and the moments the player marks in `moments`, one "frame name" line each. False,
    // with the reason, when a file cannot be written.
    bool RecordTo(const std::filesystem::path& replay, const std::filesystem::path& moments, std::string& error);
    // Notes that the frame `ahead` frames from now shows `moment` (a picture of a replay stopped
    // there shows it). Plays nothing; without a recording it does nothing.
    void Mark(const std::string& moment, int ahead = 0);

    void Step(int frames = 1);
    void Seconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }
    // Steps until `done` or until `maxSeconds` of game time have passed; whether it came true.
    bool WaitFor(const std::function<bool()>& done, float maxSeconds);

    // The finger.
    void Press(engine::Vec2 screen);
    void MoveTo(engine::Vec2 screen);
    void Release();
    void Tap(engine::Vec2 screen);
    void Click(const std::string& button);  // a press on the on-screen button of that object
    bool fingerDown() const { return down_; }
    engine::Vec2 fingerAt() const { return at_; }
    // Presses on `object` (if not yet down) and moves the finger, watching the object, until its
    // world x and y are within `tolerance` of `target` and it has settled; whether it got there
    // within `maxFrames`. The finger stays down. `maxStep` caps its move per frame in pixels.
    bool DragTo(engine::SceneObject& object, engine::Vec2 target, float tolerance = 0.02f, int maxFrames = 900,
                float maxStep = 1e9f);
    engine::Vec2 ScreenOf(const engine::Vec3& world);

private:
    std::filesystem::path saveFolder_;
    std::unique_ptr<Game> game_;
    std::string error_;
    int64_t frames_ = 0;
    std::chrono::steady_clock::time_point started_;
    uint64_t seed_ = 0;
    int scene_ = 0;
    std::unique_ptr<SessionRecorder> recorder_;
    std::ofstream moments_;
    engine::Vec2 at_{0.0f};
    bool down_ = false;
};

}  // namespace validator
