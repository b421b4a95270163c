// Feeds arbitrary text to the level table parser. Besides not crashing, a table that parses must
// be one the scene order can run: at least twelve scenes, the loader at build index 0 and nowhere
// else, and every scene named. A refusal must name the file, and a syntax error its place.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "scenes/LevelTable.h"

namespace {

bool IsSyntaxError(std::string_view error) {
    unsigned line = 0, column = 0;
    int end = 0;
    const std::string text(error.substr(0, 64));
    if (std::sscanf(text.c_str(), "fuzz:%u:%u: %n", &line, &column, &end) != 2 || end == 0) return false;
    return line >= 1 && column >= 1 && error.substr(static_cast<size_t>(end)).starts_with("not valid JSON (");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::SetLogSink([](const engine::LogLine&) {}), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LevelTableResult result = ParseLevelTable(text, "fuzz");
    if (!result.table) {
        // "fuzz: scenes[3]: ..." or, for a syntax error, "fuzz:LINE:COLUMN: not valid JSON (...)".
        if (!result.error.starts_with("fuzz: ") && !IsSyntaxError(result.error)) __builtin_trap();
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
