// Feeds arbitrary text to the replay parser. Besides not crashing, a replay that parses must be
// one the headless runner can play: events in frame order from frame 1, finite pointer positions,
// a named button for every click. Each line must also parse alone to the event it gave in the
// whole file, so no line is lost, doubled or reordered within its frame.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/Replay.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace {

bool SameEvent(const ReplayEvent& a, const ReplayEvent& b) {
    if (a.frame != b.frame || a.kind != b.kind) return false;
    switch (a.kind) {
        case ReplayEvent::Kind::Pointer:
            return a.pointer == b.pointer && a.position.x == b.position.x && a.position.y == b.position.y;
        case ReplayEvent::Kind::Key: return a.key == b.key;
        case ReplayEvent::Kind::Click: return a.click == b.click;
        case ReplayEvent::Kind::FrameTime: return a.frameTime == b.frameTime;
    }
    return false;
}

void CheckEvents(const Replay& replay) {
    const auto& events = replay.events;
    for (size_t i = 0; i < events.size(); ++i) {
        const ReplayEvent& e = events[i];
        if (e.frame < 1) __builtin_trap();
        if (i > 0 && events[i - 1].frame > e.frame) __builtin_trap();
        if (e.kind == ReplayEvent::Kind::Pointer && !(std::isfinite(e.position.x) && std::isfinite(e.position.y)))
            __builtin_trap();
        if (e.kind == ReplayEvent::Kind::Click && e.click.empty()) __builtin_trap();
    }
    if (replay.LastFrame() != (events.empty() ? 0 : events.back().frame)) __builtin_trap();
}

void CheckLineByLine(std::string_view text, const Replay& whole) {
    std::vector<ReplayEvent> oneByOne;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = std::min(text.find('\n', start), text.size());
        const ReplayResult line = ParseReplay(text.substr(start, end - start), "fuzz");
        if (!line.replay || line.replay->events.size() > 1) __builtin_trap();
        oneByOne.insert(oneByOne.end(), line.replay->events.begin(), line.replay->events.end());
        start = end + 1;
    }
    std::stable_sort(oneByOne.begin(), oneByOne.end(),
                     [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
    if (!std::equal(oneByOne.begin(), oneByOne.end(), whole.events.begin(), whole.events.end(), SameEvent))
        __builtin_trap();
}

// Plays the replay into an input the way the headless runner does, frame by frame.
void CheckPlayback(const Replay& replay) {
    engine::Input input;
    size_t next = 0;
    while (next < replay.events.size()) {
        const size_t before = next;
        const int64_t frame = replay.events[next].frame;
        QueueReplayFrame(replay, next, frame, input);
        if (next == before || (next < replay.events.size() && replay.events[next].frame <= frame)) __builtin_trap();
        input.BeginFrame();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::SetLogSink([](const engine::LogLine&) {}), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ReplayResult result = ParseReplay(text, "fuzz");
    if (!result.replay) {
        // A refusal names the file and the line.
        if (!result.error.starts_with("fuzz:")) __builtin_trap();
        return 0;
    }
    CheckEvents(*result.replay);
    CheckLineByLine(text, *result.replay);
    CheckPlayback(*result.replay);
    return 0;
}
