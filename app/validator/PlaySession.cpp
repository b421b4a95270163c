/*
 * Runs one game instance for one level and turns finger actions into queued input followed by
 * stepped frames. The constructor makes a private save folder and launches the game in it; callers
 * check game() first, because engine() and scene() dereference it. Press, MoveTo, Release and
 * Click all end in Step, the one place where frames run, so recording and frame counting happen
 * there. The pointer calls share the finger's last position: a release lifts where the last move
 * ended.
 */
#include "app/validator/PlaySession.h"

#include "app/validator/WatchedDrag.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unistd.h>

#include "app/SessionRecorder.h"
#include "platform/render/Camera.h"

namespace validator {

namespace {

// The process id keeps parallel runs apart and the counter keeps the sessions of one run apart:
// the first two of process 4120 end in 4120-0 and 4120-1. A leftover folder of the same name is
// removed first, so that the save starts empty.
std::filesystem::path FreshFolder() {
    static std::atomic<int> count{0};
    std::error_code ec;
    auto folder = std::filesystem::temp_directory_path(ec) /
                  ("dyeshop-validate-" + std::to_string(getpid()) + "-" + std::to_string(count++));
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    return folder;
}

}  // namespace

PlaySession::PlaySession(const std::filesystem::path& assetFolder, int scene, uint64_t seed)
    : saveFolder_(FreshFolder()), started_(std::chrono::steady_clock::now()), seed_(seed), scene_(scene) {
    GameConfig config;
    config.assetFolder = assetFolder;
    config.saveFolder = saveFolder_;
    config.seed = seed;
    config.startScene = scene;
    auto created = CreateGame(config);
    game_ = std::move(created.game);
    error_ = created.error;
}

PlaySession::~PlaySession() {
    game_.reset();  // the store's last flush goes first
    std::error_code ec;
    std::filesystem::remove_all(saveFolder_, ec);
}

double PlaySession::wallSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

bool PlaySession::RecordTo(const std::filesystem::path& replay, const std::filesystem::path& moments,
                           std::string& error) {
    // The play starts from an empty save, so the recording's store is empty too.
    const engine::Screen& screen = engine().screen();
    // The recording describes a start from this seed and scene, so call this before the first
    // Step: frames already played would be missing from it.
    recorder_ = std::make_unique<SessionRecorder>(ReplaySession{screen.width, screen.height, seed_, scene_, {}});
    if (!recorder_->StreamTo(replay, error)) return false;
    moments_.open(moments, std::ios::trunc);
    if (!moments_) error = "cannot write " + moments.string();
    return static_cast<bool>(moments_);
}

void PlaySession::Mark(const std::string& moment, int ahead) {
    if (moments_.is_open()) moments_ << engine().time().frameCount + ahead << ' ' << moment << '\n' << std::flush;
}

void PlaySession::Step(int frames) {
    constexpr float kFrameTime = 1.0f / 60.0f;
    for (int i = 0; i < frames; ++i) {
        // Recorded before the frame runs, while the queued input is still waiting, and under the
        // number that frame will get, hence the + 1.
        if (recorder_) recorder_->RecordFrame(static_cast<int64_t>(engine().time().frameCount) + 1, engine().input(), kFrameTime);
        engine().Frame(kFrameTime);
        ++frames_;
    }
}

bool PlaySession::WaitFor(const std::function<bool()>& done, float maxSeconds) {
    // The condition is tested before each step and once more after the last, so one that already
    // holds costs no frame; 1.5 seconds allow 90 steps.
    for (int f = 0; f < static_cast<int>(maxSeconds * 60.0f); ++f) {
        if (done()) return true;
        Step();
    }
    return done();
}

void PlaySession::Press(engine::Vec2 screen) {
    // Starting on whole pixels matters for a drag, whose rounded steps are added to this position.
    at_ = glm::round(screen);
    down_ = true;
    engine().input().QueuePointer(engine::PointerEvent::Down, at_);
    Step();
}

void PlaySession::MoveTo(engine::Vec2 screen) {
    at_ = screen;
    engine().input().QueuePointer(engine::PointerEvent::Move, at_);
    Step();
}

void PlaySession::Release() {
    down_ = false;
    engine().input().QueuePointer(engine::PointerEvent::Up, at_);
    Step();
}

void PlaySession::Tap(engine::Vec2 screen) {
    Press(screen);
    Release();
}

void PlaySession::Click(const std::string& button) {
    // A click is a tap on the button: queued this frame, felt by the interface the next.
    engine().input().QueueClick(button);
    Step(2);
}

engine::Vec2 PlaySession::ScreenOf(const engine::Vec3& world) {
    engine::Camera* camera = engine::Camera::main(scene());
    if (camera == nullptr) return {0.0f, 0.0f};
    const engine::Vec3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

bool PlaySession::DragTo(engine::SceneObject& object, engine::Vec2 target, float tolerance, int maxFrames,
                         float maxStep) {
    // A finger already down is taken to hold the object. DragWatching keeps its own running
    // position from at_ on, and MoveTo copies it back, so a later Release lifts where the drag
    // ended.
    if (!down_) Press(ScreenOf(object.transform().position()));
    return DragWatching(object.transform(), {target, tolerance, maxFrames, maxStep}, at_,
                        [this](const engine::Vec3& world) { return ScreenOf(world); },
                        [this](engine::Vec2 screen) { MoveTo(screen); });
}

}  // namespace validator
