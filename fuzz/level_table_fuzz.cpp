// Feeds arbitrary text to the level table parser. Besides not crashing, a table that parses must
// be one the scene order can run: at least twelve scenes, the loader at build index 0 and nowhere
// else, and every scene named. A refusal must name the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Log.h"
#include "scenes/LevelTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::SetLogSink([](const engine::LogLine&) {}), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LevelTableResult result = ParseLevelTable(text, "fuzz");
    if (!result.table) {
        if (!result.error.starts_with("fuzz: ")) __builtin_trap();
        return 0;
    }
    const auto& scenes = result.table->scenes;
    if (scenes.size() < 12) __builtin_trap();
    if (scenes[0].kind != SceneKind::Loader) __builtin_trap();
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i].name.empty()) __builtin_trap();
        if (i > 0 && scenes[i].kind == SceneKind::Loader) __builtin_trap();
        if (scenes[i].replayState != ReplayStates::Loop && scenes[i].replayState != ReplayStates::Random)
            __builtin_trap();
    }
    return 0;
}
