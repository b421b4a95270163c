// What scenes share for the whole run: the shared value assets, the haptic patterns and the sound
// clips. Loaded once from assets/ before the first scene is built.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/animation/AnimationLibrary.h"
#include "platform/audio/AudioSource.h"
#include "shell/TnD_HapticManager.h"
#include "shell/ValueAssets.h"

struct GameAssets {
    std::filesystem::path folder;
    std::shared_ptr<FloatVariable> timeElapsed = std::make_shared<FloatVariable>();
    std::shared_ptr<const TextAsset> stampAHAP, starsAHAP, moneyAHAP, splashAHAP;
    // Every clip and state machine under assets/animations, by name.
    engine::AnimationLibrary animations;
};

struct GameAssetsResult {
    std::shared_ptr<GameAssets> assets;
    std::string error;  // names the file and the fault, when `assets` is null
};

// The folder the build was made from, or `assets` beside the executable's folder.
std::filesystem::path DefaultAssetFolder();
GameAssetsResult LoadGameAssets(const std::filesystem::path& folder);

// The silent sound clips of the audio service, by field name, with their lengths.
std::shared_ptr<const engine::AudioClip> SoundClip(const std::string& name);
