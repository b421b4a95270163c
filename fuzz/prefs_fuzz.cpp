// Any bytes the store accepts must come back unchanged through a save, and any key SetInt accepts
// must be one the save file can hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::SetLogSink([](const engine::LogLine&) {}), true);
    (void)quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    if (const auto parsed = engine::PreferenceStore::Parse(bytes)) {
        const auto again = engine::PreferenceStore::Parse(engine::PreferenceStore::Serialise(*parsed));
        if (!again || *again != *parsed) std::abort();
    }

    // The same bytes as a key: accepted keys must survive a save; rejected ones must leave nothing.
    engine::PreferenceStore store({});
    store.SetInt(bytes, -7);
    const auto saved = engine::PreferenceStore::Parse(engine::PreferenceStore::Serialise(store.Values()));
    if (!saved || *saved != store.Values()) std::abort();
    return 0;
}
