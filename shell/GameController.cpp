/*
 * Reads the player's progress from the preference store at scene start, picks the following scene
 * from it and begins loading that scene ahead of time. Going on to the next level raises the
 * counters, writes them back and then lets the waiting scene in, so the store is what links one
 * scene's controller to the next. The counters live in members in between, and money earned stays
 * there until a save. A store that lost its level number is repaired before use. With a
 * LevelLoader on the same object, the start hands over to it and pre-loads nothing.
 */
#include "shell/GameController.h"

#include <algorithm>
#include <limits>
#include <string>

#include "dyeshop/DI_Manager.h"
#include "platform/core/Log.h"
#include "shell/LevelLoader.h"
#include "shell/PrefKeys.h"
#include "shell/UIController.h"

using engine::Key;

// The sum is formed in 64 bits, where two 32-bit values cannot overflow; signed overflow in 32
// bits would be undefined. 2147483647 + 1 gives 2147483647.
int32_t SaturatingAdd(int32_t a, int32_t b) {
    int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

void GameController::Awake() {
    manager = GetComponentInParent<DI_Manager>();
    ui = scene()->FindObjectOfType<UIController>();
}

// The order matters: the scene choice in LoadLevelData needs the restored progressedLevels, and
// InitializeLevel runs after the stored feedback settings have reached the manager.
void GameController::Start() {
    LoadPlayerData();
    LoadLevelData();
    // After the scene order, so a Loop reset of the level number already shows.
    if (ui) ui->UpdateLevelStats();
    // A zero vector leaves the engine's gravity as it is.
    if (gravity != engine::Vec3(0.0f)) engine().set_gravity(gravity);
    if (manager) manager->InitializeLevel();
}

void GameController::Update() {
    if (timeElapsed) timeElapsed->Value += time().deltaTime;
    if (input().KeyDown(Key::F1)) RestartLevel();
    if (input().KeyDown(Key::F2)) OnNextButton();
}

// Looks at which keys exist, not at their values. A store with only "canSFX" counts as a first run
// and gives an empty string; one with "currentMoney" but no "currentLevel" gives the message.
std::string SavedProgressFault(const engine::PreferenceValues& values) {
    if (values.count(prefkeys::kCurrentLevel) != 0) return {};
    if (values.count(prefkeys::kProgressedLevels) == 0 && values.count(prefkeys::kCurrentMoney) == 0) return {};
    return std::string("\"") + prefkeys::kCurrentLevel + "\" is missing while the other counters are there";
}

// Three cases: a lost level number is repaired, a present one is loaded, and an empty store is
// filled with the members' starting values. Each GetInt falls back to the member itself, so a
// single missing counter keeps its starting value.
void GameController::LoadPlayerData() {
    auto& store = prefs();
    const bool hasLevel = store.HasKey(prefkeys::kCurrentLevel);
    if (!hasLevel && (store.HasKey(prefkeys::kProgressedLevels) || store.HasKey(prefkeys::kCurrentMoney))) {
        KeepDamagedProgress();
    } else if (hasLevel) {
        currentLevel = store.GetInt(prefkeys::kCurrentLevel, currentLevel);
        progressedLevels = store.GetInt(prefkeys::kProgressedLevels, progressedLevels);
        currentMoney = store.GetInt(prefkeys::kCurrentMoney, currentMoney);
        // Counters start at 1; a store that says otherwise was damaged outside the game.
        if (currentLevel < 1 || progressedLevels < 1) {
            engine::LogWarning("progress", "stored level counters " + std::to_string(currentLevel) + "/" +
                                               std::to_string(progressedLevels) + " are below 1; using 1");
            if (currentLevel < 1) currentLevel = 1;
            if (progressedLevels < 1) progressedLevels = 1;
        }
    } else {
        store.SetInt(prefkeys::kCurrentLevel, currentLevel);
        store.SetInt(prefkeys::kProgressedLevels, progressedLevels);
        store.SetInt(prefkeys::kCurrentMoney, currentMoney);
    }
    // ApplyFeedbackSetting takes the manager's flags by reference, so there must be a manager from
    // here on.
    if (!manager) return;
    engine::SceneObject* sfxButton = ui ? ui->sfxBtn.Get() : nullptr;
    engine::SceneObject* vibrationButton = ui ? ui->vibrationBtn.Get() : nullptr;
    ApplyFeedbackSetting(prefkeys::kCanSFX, manager->canSFX, sfxButton);
    ApplyFeedbackSetting(prefkeys::kCanVibrate, manager->canVibrate, vibrationButton);
}

// The store had no earlier good save to go back to: the counters that survived are the
// player's, and the lost level number is the levels advanced through, which it equals until
// the scene list first wraps (the Loop rule resets it where the order says so).
void GameController::KeepDamagedProgress() {
    auto& store = prefs();
    // With 7 levels and $40 surviving, the player goes on at level 7 with $40. If only the money
    // survived, progressedLevels keeps its starting value, and the max lifts anything below 1.
    progressedLevels = std::max<int32_t>(1, store.GetInt(prefkeys::kProgressedLevels, progressedLevels));
    currentMoney = store.GetInt(prefkeys::kCurrentMoney, currentMoney);
    currentLevel = progressedLevels;
    engine::LogWarning("progress", "the saved progress has lost \"" + std::string(prefkeys::kCurrentLevel) +
                                       "\"; kept " + std::to_string(progressedLevels) + " levels advanced and $" +
                                       std::to_string(currentMoney) + ", and showing level " +
                                       std::to_string(currentLevel));
    // Writing the level number back makes the next start take the normal path.
    store.SetInt(prefkeys::kCurrentLevel, currentLevel);
    store.SetInt(prefkeys::kProgressedLevels, progressedLevels);
    store.SetInt(prefkeys::kCurrentMoney, currentMoney);
}

void GameController::ApplyFeedbackSetting(const char* key, bool& setting, engine::SceneObject* button) {
    if (!prefs().HasKey(key)) return;  // the scene's own default stands
    // Only a stored 1 switches the setting on; another value switches it off.
    setting = prefs().GetInt(key) == 1;
    // Child 1 of a settings toggle is its "off" mark.
    if (button != nullptr)
        if (engine::SceneObject* offMark = button->GetChild(1)) offMark->SetActive(!setting);
}

void GameController::LoadLevelData() {
    auto& store = prefs();
    // Build index 0 is never recorded, so passing through it leaves the last played scene in the
    // store.
    int active = scenes().activeBuildIndex();
    if (!store.HasKey(prefkeys::kLastScene))
        store.SetInt(prefkeys::kLastScene, 1);
    else if (active != 0)
        store.SetInt(prefkeys::kLastScene, active);

    // LoadLevel replaces this scene, so there is no pre-load and no level start to report.
    if (auto* loader = gameObject().GetComponent<LevelLoader>()) {
        loader->LoadLevel();
        return;
    }
    LoadNextLevel();
    publisher().OnGameStarted(progressedLevels);
}

// Scenes play in list order while they last: of 5 scenes, 3 levels progressed gives scene 4, and 4
// progressed gives candidate 5, which falls to the replay rule. The candidate is 64 bits wide
// because progressedLevels can sit at the 32-bit maximum, where adding 1 would overflow.
int GameController::ChooseNextScene(int32_t progressed, int sceneCount, int activeIndex, engine::Random& rng) {
    const int64_t candidate = static_cast<int64_t>(progressed) + 1;
    if (candidate <= sceneCount - 1) return static_cast<int>(candidate);
    if (replayState == ReplayStates::Random) {
        if (sceneCount < 3) return 1;  // nothing else to pick from
        int index;
        // Draws from 1 to sceneCount - 1, so scene 0 stays out. The check for at least 3 scenes
        // leaves two or more indices to draw from, without which this loop might never end.
        do index = rng.Range(1, sceneCount);
        while (index == activeIndex);
        return index;
    }
    // Changes the member only; the store follows at the next save.
    currentLevel = 1;
    // With 12 scenes, candidate 13 gives scene 1. Candidate 12 leaves remainder 0 and gives 11,
    // while 24 also leaves 0 but draws 10 or 5.
    const int wrapped = static_cast<int>(candidate % sceneCount);
    if (wrapped != 0) return wrapped;
    if (candidate == sceneCount) return 11;
    return rng.Range(0.0f, 1.0f) > 0.5f ? 10 : 5;
}

void GameController::LoadNextLevel() {
    auto& sceneManager = scenes();
    const int count = sceneManager.sceneCountInBuildSettings();
    int next = ChooseNextScene(progressedLevels, count, sceneManager.activeBuildIndex(), random());
    // The fixed indices of the Loop rule ignore the list's length: in a list of 8 scenes,
    // candidate 8 chooses 11 and ends up at scene 1.
    if (next < 1 || next >= count) {
        engine::LogWarning("progress", "the scene order chose build index " + std::to_string(next) +
                                           ", which the scene list lacks; going on with scene 1");
        next = 1;
    }
    asyncLoadNextLevel = sceneManager.LoadSceneAsync(next);
}

void GameController::GoToNextLevel() {
    if (asyncLoadNextLevel && !asyncLoadNextLevel->discarded()) {
        asyncLoadNextLevel->AllowActivation();
        return;
    }
    // The pre-load never happened or failed: load the next level the slow way rather than stall.
    engine::LogWarning("progress", "no pre-loaded next scene; loading it now");
    LoadNextLevel();
    if (asyncLoadNextLevel) asyncLoadNextLevel->AllowActivation();
}

// Saving comes before the scene change because the next scene's controller reads its counters from
// the store. The save also covers money added through IncrementMoney.
void GameController::OnNextButton() {
    currentLevel = SaturatingAdd(currentLevel, 1);
    progressedLevels = SaturatingAdd(progressedLevels, 1);
    SaveGameData();
    GoToNextLevel();
}

void GameController::RestartLevel() {
    publisher().OnGameFinished(false, 0.0f);
    CallRestart();
}

// Nothing is saved here, so the reloaded scene starts from the counters as last stored.
void GameController::CallRestart() { scenes().LoadScene(scenes().activeBuildIndex()); }

void GameController::SaveGameData() {
    prefs().SetInt(prefkeys::kCurrentLevel, currentLevel);
    prefs().SetInt(prefkeys::kProgressedLevels, progressedLevels);
    prefs().SetInt(prefkeys::kCurrentMoney, currentMoney);
}

void GameController::IncrementMoney(int32_t income) { currentMoney = SaturatingAdd(currentMoney, income); }
