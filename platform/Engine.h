// The engine: owns the services that outlive scenes and runs the frame.
//
// Frame order (Frame): activate a pending scene -> sample input -> 0..n fixed steps of
// `fixedDeltaTime` scaled game time (each: FixedUpdate, the scene's systems' step and contact
// callbacks) -> systems after the steps (pointer-on-collider callbacks) -> the UI pass (layout,
// the pointer on widgets, replayed button presses) -> Start ->
// Update -> sequences waiting for the next frame or whose time is due -> LateUpdate -> render ->
// sequences waiting for the end of the frame -> deferred removals -> a scene loaded during the
// frame replaces the active one -> preference store flush (every change is durable before the
// frame ends) -> the haptics package's clock.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/packages/haptics/Haptics.h"
#include "platform/packages/publisher/OVManager.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Sequence.h"

namespace engine {

struct EngineConfig {
    std::filesystem::path saveFolder;  // empty: preferences and reports in memory only
    PreferenceCheck prefsCheck;        // what a whole save of the application holds; none: any
    uint64_t seed = 0x853c49e6748fea9bULL;
    std::unique_ptr<HapticsBackend> haptics;  // null: the recorder
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Runs one frame of `frameSeconds` raw (unscaled) time.
    void Frame(float frameSeconds);

    // Called between LateUpdate and the end-of-frame sequences; the window draws here.
    void SetRenderer(std::function<void(Scene&)> render) { render_ = std::move(render); }

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    PreferenceStore& prefs() { return prefs_; }
    Haptics& haptics() { return haptics_; }
    OVManager& publisher() { return publisher_; }
    SceneManager& scenes() { return scenes_; }
    Scheduler& scheduler() { return scheduler_; }
    Scene* activeScene() { return scenes_.activeScene(); }

    // Physics gravity, for the physics systems of scenes to read.
    Vec3 gravity() const { return gravity_; }
    void set_gravity(const Vec3& g) { gravity_ = g; }

private:
    void RunFixedSteps(Scene& scene);

    Screen screen_;
    Time time_;
    Input input_;
    Random random_;
    PreferenceStore prefs_;
    Haptics haptics_;
    OVManager publisher_;
    Scheduler scheduler_;
    SceneManager scenes_;
    std::function<void(Scene&)> render_;
    double fixedAccumulator_ = 0.0;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
};

}  // namespace engine
