// Saves in a tight loop until killed, so the durability test can cut a save off at any instant.
// Every flush writes a = b = n and c = n * 7 % 100003; a reader that sees anything else has caught
// a torn or mixed save.
#include <cstdint>
#include <cstdio>

#include "platform/prefs/PreferenceStore.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: prefs_crasher DIR\n");
        return 2;
    }
    engine::PreferenceStore store(argv[1]);
    int64_t n = store.GetInt("a", 0);
    for (bool first = true;; first = false) {
        ++n;
        store.SetInt("a", static_cast<int32_t>(n));
        store.SetInt("b", static_cast<int32_t>(n));
        store.SetInt("c", static_cast<int32_t>(n * 7 % 100003));
        store.Flush();
        if (first) {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
    }
}
