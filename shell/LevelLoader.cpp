#include "shell/LevelLoader.h"

#include <string>

#include "platform/core/Log.h"
#include "shell/GameController.h"
#include "shell/PrefKeys.h"

void LevelLoader::Start() { gc = GetComponent<GameController>(); }

void LevelLoader::LoadLevel() {
    int last = prefs().GetInt(prefkeys::kLastScene, 1);
    // The key only ever holds a level scene; one that no longer exists (a shorter scene list, a
    // damaged store) resumes at the first level instead of leaving the player in the loader.
    if (last < 1 || last >= scenes().sceneCountInBuildSettings()) {
        engine::LogWarning("progress", "the last scene played, " + std::to_string(last) +
                                           ", is not a level scene; resuming at scene 1");
        last = 1;
    }
    scenes().LoadScene(last);
}
