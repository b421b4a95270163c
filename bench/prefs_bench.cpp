// The store's two hot paths: the end-of-frame save after a change, and a lookup by key.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/prefs/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// A real save: temp file, fsync, rename, folder fsync, on the machine's temp disk.
void BM_DurableSaveOfThreeKeys(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("dyeshop-prefs-bench-" + std::to_string(::getpid()));
    {
        engine::PreferenceStore store(folder);
        int32_t n = 0;
        for (auto _ : state) {
            ++n;  // a new value each time, or the store rightly skips the write
            store.SetInt("currentLevel", n);
            store.SetInt("currentMoney", n * 3);
            store.SetInt("levelsPlayed", n * 7);
            if (!store.Flush()) state.SkipWithError("flush failed");
        }
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_DurableSaveOfThreeKeys)->Unit(benchmark::kMicrosecond);

// A store the size of a long-played save, read the way game code reads it every frame.
void BM_GetIntLookup(benchmark::State& state) {
    engine::PreferenceStore store({});
    for (int i = 0; i < 64; ++i) store.SetInt("level" + std::to_string(i) + "Stars", i);
    store.SetInt("currentLevel", 12);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("currentLevel", 0));
}
BENCHMARK(BM_GetIntLookup);

}  // namespace
