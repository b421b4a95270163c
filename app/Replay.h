// Replays: scripted input as JSON Lines, one event per line.
//
//   {"frame":12,"pointer":"down","x":540,"y":900}     also "move" and "up"
//   {"frame":40,"key":"F2"}
//   {"frame":50,"click":"completeBtn"}                a press on the button of that object
//
// A recorded window session adds two kinds of line, so that it plays back exactly:
//   {"frame":0,"session":{"screen":[1080,1920],"seed":9,"scene":0,"prefs":{"currentLevel":3}}}
//       once, first: how the session started (screen, seed, start scene, the saved store)
//   {"frame":12,"frameTime":0.0171}                   the time that frame advanced by
//
// Frames count from 1 (the first frame); an event is seen during its frame. Blank lines are
// skipped. Pointer coordinates are screen pixels, origin bottom-left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"

struct ReplayEvent {
    enum class Kind { Pointer, Key, Click, FrameTime };
    int64_t frame = 1;
    Kind kind = Kind::Key;
    engine::PointerEvent pointer = engine::PointerEvent::Move;
    engine::Vec2 position{0.0f};
    engine::Key key = engine::Key::F1;
    std::string click;
    float frameTime = 0.0f;  // for kind FrameTime, seconds
};

// How a recorded session started: the run that plays it back starts the same way.
struct ReplaySession {
    int screenWidth = 1080, screenHeight = 1920;
    uint64_t seed = 0;
    int scene = 0;
    std::map<std::string, int32_t> prefs;  // the preference store at launch
};

struct Replay {
    std::vector<ReplayEvent> events;  // in frame order; events of one frame keep their file order
    std::optional<ReplaySession> session;
    bool hasFrameTimes = false;  // a recording: frames advance by the recorded times
    int64_t LastFrame() const { return events.empty() ? 0 : events.back().frame; }
};

struct ReplayResult {
    std::optional<Replay> replay;
    // "FILE:LINE: what is wrong", or "FILE:LINE:COLUMN: not valid JSON (...)", when `replay` is empty
    std::string error;
};

ReplayResult ParseReplay(std::string_view text, std::string_view fileName);
ReplayResult LoadReplay(const std::filesystem::path& file);

// Queues the events of `frame` into `input`, advancing `next` past them. Returns the frame's
// recorded time, if the replay has one for it.
std::optional<float> QueueReplayFrame(const Replay& replay, size_t& next, int64_t frame, engine::Input& input);

// The lines of a recording, in the format above.
std::string SessionLine(const ReplaySession& session);
std::string FrameTimeLine(int64_t frame, float frameTime);
std::string PointerLine(int64_t frame, engine::PointerEvent kind, engine::Vec2 position);
std::string KeyLine(int64_t frame, engine::Key key);
std::string ClickLine(int64_t frame, std::string_view objectName);
