#include "platform/Engine.h"

#include <algorithm>

#include "platform/ui/UiEvents.h"

namespace engine {

Engine::Engine(EngineConfig config)
    : random_(config.seed),
      prefs_(config.saveFolder, std::move(config.prefsCheck)),
      haptics_(config.haptics ? std::move(config.haptics) : std::make_unique<HapticsRecorder>()),
      publisher_(config.saveFolder),
      scenes_(*this) {}

Engine::~Engine() {
    // Scenes first: their behaviours may still reach the services while they are removed.
    scenes_.UnloadAll();
    scheduler_.StopEverything();
    prefs_.Flush();
}

void Engine::Frame(float frameSeconds) {
    float raw = std::clamp(frameSeconds, 0.0f, time_.maximumDeltaTime);
    time_.unscaledDeltaTime = raw;
    time_.deltaTime = raw * time_.timeScale;
    time_.time += static_cast<double>(time_.deltaTime);
    time_.unscaledTime += static_cast<double>(raw);
    ++time_.frameCount;
    scheduler_.SetClock(time_.time, time_.frameCount);

    scenes_.ActivatePending();
    input_.BeginFrame();
    Scene* scene = scenes_.activeScene();
    if (scene != nullptr) {
        RunFixedSteps(*scene);
        scene->RunSystemsAfterFixedSteps();
        RunUiEvents(*scene, input_);
        scene->RunStart();
        scene->RunUpdate();
        scheduler_.ResumeFrameWaits();
        scene->RunLateUpdate();
        if (render_) render_(*scene);
        scheduler_.ResumeEndOfFrameWaits();
        scene->ProcessRemovals();
    }
    // A scene loaded during the frame replaces this one now, at the end of the frame.
    scenes_.ActivatePending();
    prefs_.Flush();
    haptics_.Update(time_.deltaTime);
}

void Engine::RunFixedSteps(Scene& scene) {
    fixedAccumulator_ += static_cast<double>(time_.deltaTime);
    const double step = static_cast<double>(time_.fixedDeltaTime);
    // A tiny tolerance keeps 0.02-second steps from slipping a frame through rounding.
    const float frameDelta = time_.deltaTime;
    time_.inFixedStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    while (fixedAccumulator_ + 1e-9 >= step) {
        fixedAccumulator_ -= step;
        scene.RunFixedUpdate();
        scene.RunSystemsFixedStep(time_.fixedDeltaTime);
    }
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
}

}  // namespace engine
