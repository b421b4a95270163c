// Any bytes the store accepts must come back unchanged through a save, and any key SetInt accepts
// must be one the save file can hold. The same bytes as a store on disk, beside a good previous
// generation, must give that store's values when it reads, else the previous generation's.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void CheckOpen(std::string_view bytes, const std::optional<engine::PreferenceValues>& parsed) {
    static const fs::path folder = [] {
        const fs::path root = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        return root / ("dyeshop-prefs-fuzz-" + std::to_string(::getpid()));
    }();
    static const engine::PreferenceValues previous{{"a", 1}};
    fs::remove_all(folder);
    fs::create_directories(folder);
    Write(folder / "prefs.json", bytes);
    Write(folder / "prefs.json.previous", engine::PreferenceStore::Serialise(previous));
    {
        engine::PreferenceStore store(folder);
        using Source = engine::PreferenceStore::Source;
        if (parsed ? store.StartedFrom() != Source::Store || store.Values() != *parsed
                   : store.StartedFrom() != Source::Previous || store.Values() != previous)
            std::abort();
    }
    fs::remove_all(folder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::SetLogSink([](const engine::LogLine&) {}), true);
    (void)quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const auto parsed = engine::PreferenceStore::Parse(bytes);
    if (parsed) {
        const auto again = engine::PreferenceStore::Parse(engine::PreferenceStore::Serialise(*parsed));
        if (!again || *again != *parsed) std::abort();
    }
    CheckOpen(bytes, parsed);

    // The same bytes as a key: accepted keys must survive a save; rejected ones must leave nothing.
    engine::PreferenceStore store({});
    store.SetInt(bytes, -7);
    const auto saved = engine::PreferenceStore::Parse(engine::PreferenceStore::Serialise(store.Values()));
    if (!saved || *saved != store.Values()) std::abort();
    return 0;
}
