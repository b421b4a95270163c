/*
 * Reads, plays back and writes replays, which are text files with one JSON object a line.
 * ParseReplay checks each line, collects the events and an optional session, and sorts the events
 * by frame; LoadReplay does the same from a file. QueueReplayFrame then walks the sorted events
 * with a cursor that the caller keeps, handing the input of each frame to the engine. The line
 * functions at the end write the format the reader accepts, so a change to a key or a limit has to
 * be made on both sides.
 */
#include "app/Replay.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

constexpr size_t kMaxLines = 10'000'000;

// The caller has already made sure that the key exists. Both 0 and 1 are accepted.
std::string ReadFrameTime(const json& line, ReplayEvent& event) {
    const json& t = line["frameTime"];
    // The type test comes first because reading a number from another JSON type throws.
    if (!t.is_number() || !std::isfinite(t.get<double>()) || t.get<double>() < 0.0 || t.get<double>() > 1.0)
        return "\"frameTime\" must be seconds between 0 and 1";
    event.kind = ReplayEvent::Kind::FrameTime;
    event.frameTime = static_cast<float>(t.get<double>());
    return {};
}

// Fills the session field by field and returns at the first fault, so the session may be half
// filled then and must not be used by the caller.
std::string ReadSession(const json& s, ReplaySession& session) {
    if (!s.is_object()) return "\"session\" must be an object";
    // Looks for the key before indexing, because indexing a constant JSON object by a missing key
    // is undefined behaviour.
    const json* screen = s.contains("screen") ? &s["screen"] : nullptr;
    if (screen == nullptr || !screen->is_array() || screen->size() != 2 || !(*screen)[0].is_number_integer() ||
        !(*screen)[1].is_number_integer())
        return "\"session\".\"screen\" must be [width, height] in pixels";
    session.screenWidth = (*screen)[0].get<int>();
    session.screenHeight = (*screen)[1].get<int>();
    if (session.screenWidth < 16 || session.screenHeight < 16 || session.screenWidth > 16384 ||
        session.screenHeight > 16384)
        return "\"session\".\"screen\" must be 16 to 16384 pixels each way";
    if (!s.contains("seed") || !s["seed"].is_number_unsigned()) return "\"session\".\"seed\" must be a whole number";
    session.seed = s["seed"].get<uint64_t>();
    if (!s.contains("scene") || !s["scene"].is_number_integer() || s["scene"].get<int64_t>() < 0 ||
        s["scene"].get<int64_t>() > 1'000'000)
        return "\"session\".\"scene\" must be a build index";
    session.scene = s["scene"].get<int>();
    if (!s.contains("prefs") || !s["prefs"].is_object()) return "\"session\".\"prefs\" must be an object";
    for (const auto& [key, value] : s["prefs"].items()) {
        // Read as 64 bits so that the range can be tested before the value is narrowed: 2147483648
        // is refused here instead of turning into a negative number.
        if (!value.is_number_integer() || value.get<int64_t>() < INT32_MIN || value.get<int64_t>() > INT32_MAX)
            return "\"session\".\"prefs\".\"" + key + "\" must be a 32-bit whole number";
        session.prefs[key] = value.get<int32_t>();
    }
    // Refuses unknown keys, so a misspelt one is reported instead of ignored. A key added to
    // SessionLine must be added to this list as well.
    for (const auto& [key, value] : s.items())
        if (key != "screen" && key != "seed" && key != "scene" && key != "prefs")
            return "\"session\" has an unknown key \"" + key + "\"";
    return {};
}

// Reads one event, or returns the reason it cannot. The event kind is set only after its data has
// passed the checks.
std::string ReadEvent(const json& line, ReplayEvent& event) {
    if (!line.is_object()) return "expected a JSON object";
    auto frame = line.find("frame");
    if (frame == line.end() || !frame->is_number_integer() || frame->get<int64_t>() < 0)
        return "\"frame\" must be a non-negative whole number";
    // Playback counts frames from 1, so frame 0 is moved to 1. A frame time left at 0 would never
    // match a frame and would be dropped.
    event.frame = std::max<int64_t>(1, frame->get<int64_t>());
    const bool hasPointer = line.contains("pointer"), hasKey = line.contains("key"), hasClick = line.contains("click");
    const bool hasTime = line.contains("frameTime");
    // Adds the flags as 0 or 1. A line with both a pointer and a key gives 2 and is refused, as is
    // a line with none.
    if (hasPointer + hasKey + hasClick + hasTime != 1)
        return "needs exactly one of \"pointer\", \"key\", \"click\", \"frameTime\" or \"session\"";
    if (hasTime) return ReadFrameTime(line, event);
    if (hasKey) {
        const json& k = line["key"];
        auto key = k.is_string() ? engine::KeyFromName(k.get<std::string>()) : std::nullopt;
        if (!key) return "unknown key " + k.dump();
        event.kind = ReplayEvent::Kind::Key;
        event.key = *key;
        return {};
    }
    if (hasClick) {
        const json& c = line["click"];
        if (!c.is_string() || c.get<std::string>().empty()) return "\"click\" must name a button's object";
        event.kind = ReplayEvent::Kind::Click;
        event.click = c.get<std::string>();
        return {};
    }
    // Exactly one kind was present and the other three have returned, so the "pointer" key must
    // exist here.
    const json& p = line["pointer"];
    std::string kind = p.is_string() ? p.get<std::string>() : "";
    if (kind == "down")
        event.pointer = engine::PointerEvent::Down;
    else if (kind == "move")
        event.pointer = engine::PointerEvent::Move;
    else if (kind == "up")
        event.pointer = engine::PointerEvent::Up;
    else
        return "\"pointer\" must be \"down\", \"move\" or \"up\"";
    auto x = line.find("x"), y = line.find("y");
    if (x == line.end() || y == line.end() || !x->is_number() || !y->is_number())
        return "a pointer event needs numbers \"x\" and \"y\"";
    double px = x->get<double>(), py = y->get<double>();
    // Checked while still a double, so that a value too large for a float does not reach the casts
    // below.
    if (!std::isfinite(px) || !std::isfinite(py) || std::fabs(px) > 1e6 || std::fabs(py) > 1e6)
        return "pointer coordinates must be finite pixels";
    event.kind = ReplayEvent::Kind::Pointer;
    event.position = {static_cast<float>(px), static_cast<float>(py)};
    return {};
}

// Accepts a session only on the first physical line; a blank line above it counts and makes it
// fail. With "session" known to be present, two keys including "frame" leave no room for a third.
std::string ReadSessionLine(const json& line, Replay& replay, size_t lineNumber) {
    if (lineNumber != 1 || replay.session) return "\"session\" may only be the first line";
    if (line.size() != 2 || !line.contains("frame")) return "a session line has only \"frame\" and \"session\"";
    ReplaySession session;
    if (std::string error = ReadSession(line["session"], session); !error.empty()) return error;
    replay.session = std::move(session);
    return {};
}

}  // namespace

// Parses the whole text or returns an error that names the file and line. Empty text is valid and
// gives a replay without events.
ReplayResult ParseReplay(std::string_view text, std::string_view fileName) {
    Replay replay;
    size_t lineNumber = 0, start = 0;
    // Equality lets the loop handle the empty piece after a final line break. For text of length 2
    // ending in a break, the second pass starts at 2, finds a blank piece and leaves.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        if (++lineNumber > kMaxLines) return {std::nullopt, std::string(fileName) + ": too many lines"};
        // The carriage return counts as blank, so an empty line of a file with Windows line ends
        // is skipped too. Blank lines still raise the line number, which keeps error places true
        // to the file.
        if (raw.find_first_not_of(" \t\r") == std::string_view::npos) {
            if (end == text.size()) break;
            continue;
        }
        const std::string place = std::string(fileName) + ":" + std::to_string(lineNumber) + ":";
        engine::JsonParse line = engine::ParseJsonText(raw);
        // One event per line, so the parser's place is a column of this line.
        if (line.error) return {std::nullopt, place + std::to_string(line.error->place.column) + ": " + line.error->What()};
        ReplayEvent event;
        const bool isSession = line.value.is_object() && line.value.contains("session");
        const std::string error =
            isSession ? ReadSessionLine(line.value, replay, lineNumber) : ReadEvent(line.value, event);
        if (!error.empty()) return {std::nullopt, place + " " + error};
        if (isSession) {
            if (end == text.size()) break;
            continue;
        }
        // Stays true once a frame time has been seen, so one such event anywhere is enough.
        replay.hasFrameTimes = replay.hasFrameTimes || event.kind == ReplayEvent::Kind::FrameTime;
        replay.events.push_back(std::move(event));
        if (end == text.size()) break;
    }
    // The stable sort keeps events of the same frame in file order, so a press written before its
    // release stays before it. QueueReplayFrame relies on this order, since it stops at the first
    // event of a later frame.
    std::stable_sort(replay.events.begin(), replay.events.end(),
                     [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
    return {std::move(replay), {}};
}

ReplayResult LoadReplay(const std::filesystem::path& file) {
    // Opened as binary so the bytes reach the parser unchanged on each platform.
    std::ifstream in(file, std::ios::binary);
    if (!in) return {std::nullopt, file.string() + ": cannot be read"};
    std::stringstream text;
    text << in.rdbuf();
    return ParseReplay(text.str(), file.string());
}

// Queues the events due up to this frame and moves the cursor past them. With events at frames 1,
// 1 and 3, the call for frame 1 queues two, the call for 2 none and the call for 3 the last. Input
// whose frame was passed over is still queued late. When one frame has two frame times the later
// one is returned; when it has none the result is empty and the caller chooses.
std::optional<float> QueueReplayFrame(const Replay& replay, size_t& next, int64_t frame, engine::Input& input) {
    std::optional<float> frameTime;
    for (; next < replay.events.size() && replay.events[next].frame <= frame; ++next) {
        const ReplayEvent& e = replay.events[next];
        switch (e.kind) {
            case ReplayEvent::Kind::Pointer: input.QueuePointer(e.pointer, e.position); break;
            case ReplayEvent::Kind::Key: input.QueueKey(e.key); break;
            case ReplayEvent::Kind::Click: input.QueueClick(e.click); break;
            case ReplayEvent::Kind::FrameTime:
                if (e.frame == frame) frameTime = e.frameTime;  // a late one is of a frame gone by
                break;
        }
    }
    return frameTime;
}

// Must be written as the first line of a replay, since the reader refuses it elsewhere. The frame
// number 0 is there because the reader requires the key.
std::string SessionLine(const ReplaySession& session) {
    ordered_json prefs = ordered_json::object();
    for (const auto& [key, value] : session.prefs) prefs[key] = value;
    ordered_json line = {{"frame", 0},
                 {"session",
                  {{"screen", {session.screenWidth, session.screenHeight}},
                   {"seed", session.seed},
                   {"scene", session.scene},
                   {"prefs", prefs}}}};
    return line.dump() + "\n";
}

// The time has to lie between 0 and 1 second, or ReadFrameTime will refuse the line.
std::string FrameTimeLine(int64_t frame, float frameTime) {
    // The float widened to a double prints exactly enough to read back as the same float.
    return ordered_json{{"frame", frame}, {"frameTime", frameTime}}.dump() + "\n";
}

std::string PointerLine(int64_t frame, engine::PointerEvent kind, engine::Vec2 position) {
    // A kind that is neither down nor up is written as a move.
    const char* name = kind == engine::PointerEvent::Down ? "down" : kind == engine::PointerEvent::Up ? "up" : "move";
    return ordered_json{{"frame", frame}, {"pointer", name}, {"x", position.x}, {"y", position.y}}.dump() + "\n";
}

std::string KeyLine(int64_t frame, engine::Key key) {
    return ordered_json{{"frame", frame}, {"key", std::string(engine::KeyName(key))}}.dump() + "\n";
}

std::string ClickLine(int64_t frame, std::string_view objectName) {
    // The name must not be empty if the line is to be read back. The JSON library throws when
    // asked to write text that is not valid UTF-8.
    return ordered_json{{"frame", frame}, {"click", std::string(objectName)}}.dump() + "\n";
}
