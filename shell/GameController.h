// Carries the player's progress from scene to scene: restores the counters and the feedback
// settings, records the scene being played, pre-loads the scene that follows with its activation
// held, reports the level start, and on OnNextButton advances, saves and lets the next scene in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "shell/ValueAssets.h"

class DI_Manager;
class UIController;

// How scenes are chosen once the scene list is used up.
enum class ReplayStates : int32_t { Loop = 0, Random = 1 };

class GameController final : public engine::Behaviour {
    ENGINE_COMPONENT(GameController)
public:
    engine::Handle<DI_Manager> manager;
    ReplayStates replayState = ReplayStates::Loop;
    int32_t currentLevel = 1;
    int32_t progressedLevels = 1;
    int32_t currentMoney = 0;
    engine::Vec3 gravity{0.0f, -10.0f, 0.0f};
    bool hasStarted = false;
    engine::Handle<UIController> ui;
    std::shared_ptr<FloatVariable> timeElapsed;
    std::shared_ptr<engine::SceneLoad> asyncLoadNextLevel;

    void Awake() override;
    void Start() override;
    void Update() override;

    void LoadPlayerData();
    void LoadLevelData();
    void LoadNextLevel();
    void GoToNextLevel();
    void OnNextButton();
    void RestartLevel();
    void CallRestart();
    void SaveGameData();
    // Adds to the money total in memory; saturates at the 32-bit limits instead of wrapping.
    void IncrementMoney(int32_t income);

    // The build index LoadNextLevel picks for `progressed` levels in a list of `sceneCount`
    // scenes. May reset `currentLevel` (the Loop rule) and draws from `random` when the rule asks.
    int ChooseNextScene(int32_t progressed, int sceneCount, int activeIndex, engine::Random& random);

private:
    void KeepDamagedProgress();
    void ApplyFeedbackSetting(const char* key, bool& setting, engine::SceneObject* button);
};

// Adds two money amounts without wrapping past the 32-bit limits.
int32_t SaturatingAdd(int32_t a, int32_t b);

// The preference store's check of a generation: a save that holds "progressedLevels" or
// "currentMoney" but has lost "currentLevel" is damaged, not a first run (which would write the
// counters over with 1, 1 and 0). Empty when the values can be the player's progress.
std::string SavedProgressFault(const engine::PreferenceValues& values);
