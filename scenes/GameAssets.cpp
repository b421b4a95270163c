/*
 * Gathers the run's shared assets into one object, reading from a folder found through the build
 * setting or the executable's own place. Loading stops at the first haptic pattern or animation
 * fault and returns a null object with the message, so a caller must test `assets` before using
 * it. Sound clips don't come from the folder: they are made on request from a table of names and
 * lengths.
 */
#include "scenes/GameAssets.h"

#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/packages/haptics/Ahap.h"

namespace {

std::optional<std::string> ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A pattern the haptic service plays; a broken one is a broken build of the game.
std::string LoadPattern(const std::filesystem::path& file, std::shared_ptr<const TextAsset>& out) {
    auto text = ReadText(file);
    if (!text) return file.string() + ": cannot be read";
    auto parsed = engine::ParseAhap(*text);
    if (!parsed.pattern) return file.string() + ": " + parsed.error;
    // The parse above serves only as a check; the asset keeps the raw text, named without the
    // extension, so stamp.ahap becomes "stamp".
    out = std::make_shared<TextAsset>(TextAsset{file.stem().string(), *text});
    return {};
}

}  // namespace

std::filesystem::path DefaultAssetFolder() {
    std::error_code ec;
#ifdef DYESHOP_ASSET_DIR
    // The built-in folder wins only while it exists as a directory; otherwise the lookup below
    // decides.
    std::filesystem::path built(DYESHOP_ASSET_DIR);
    if (std::filesystem::is_directory(built, ec)) return built;
#endif
    // With the executable at /work/build/game this gives /work/assets; if the link can't be read,
    // the result depends on the working directory.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path().parent_path() / "assets";
    return "assets";
}

GameAssetsResult LoadGameAssets(const std::filesystem::path& folder) {
    auto assets = std::make_shared<GameAssets>();
    assets->folder = folder;
    const std::filesystem::path haptics = folder / "haptics";
    for (auto [file, slot] : {std::pair{"stamp.ahap", &assets->stampAHAP}, std::pair{"stars.ahap", &assets->starsAHAP},
                              std::pair{"money.ahap", &assets->moneyAHAP}, std::pair{"splash.ahap", &assets->splashAHAP}}) {
        if (auto error = LoadPattern(haptics / file, *slot); !error.empty()) return {nullptr, error};
    }
    if (auto error = assets->animations.LoadFolder(folder / "animations"); !error.empty()) return {nullptr, error};
    return {assets, {}};
}

std::shared_ptr<const engine::AudioClip> SoundClip(const std::string& name) {
    static const std::map<std::string, float> kLengths = {
        {"splashClip", 1.2f},       {"rippleClip", 0.8f},        {"dipOutClip", 0.6f},     {"steamClip", 2.0f},
        {"steamPuffClip", 0.5f},    {"canShakeClip", 0.7f},      {"canSprayClip", 1.5f},   {"stampClip", 0.4f},
        {"levelCompleteClip", 2.5f}, {"starClip", 0.5f},         {"starBurstClip", 0.9f},  {"counterCashClip", 1.0f},
        {"counterPercentageClip", 1.0f}, {"cheerClip", 2.2f},    {"confettiClip", 1.4f},   {"soldClip", 1.1f},
        {"customerClip", 0.9f}};
    // A name outside the table still gives a clip, one second long, never null.
    auto it = kLengths.find(name);
    return std::make_shared<engine::AudioClip>(engine::AudioClip{name, it == kLengths.end() ? 1.0f : it->second});
}
