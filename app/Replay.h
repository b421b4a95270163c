// Replays: scripted input as JSON Lines, one event per line.
//
//   {"frame":12,"pointer":"down","x":540,"y":900}     also "move" and "up"
//   {"frame":40,"key":"F2"}
//   {"frame":50,"click":"completeBtn"}                a press on the button of that object
//
// Frames count from 1 (the first frame); an event is seen during its frame. Blank lines are
// skipped. Pointer coordinates are screen pixels, origin bottom-left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"

struct ReplayEvent {
    enum class Kind { Pointer, Key, Click };
    int64_t frame = 1;
    Kind kind = Kind::Key;
    engine::PointerEvent pointer = engine::PointerEvent::Move;
    engine::Vec2 position{0.0f};
    engine::Key key = engine::Key::F1;
    std::string click;
};

struct Replay {
    std::vector<ReplayEvent> events;  // in frame order; events of one frame keep their file order
    int64_t LastFrame() const { return events.empty() ? 0 : events.back().frame; }
};

struct ReplayResult {
    std::optional<Replay> replay;
    // "FILE:LINE: what is wrong", or "FILE:LINE:COLUMN: not valid JSON (...)", when `replay` is empty
    std::string error;
};

ReplayResult ParseReplay(std::string_view text, std::string_view fileName);
ReplayResult LoadReplay(const std::filesystem::path& file);

// Queues the events of `frame` into `input`, advancing `next` past them.
void QueueReplayFrame(const Replay& replay, size_t& next, int64_t frame, engine::Input& input);
