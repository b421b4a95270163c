#include "app/Replay.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"

using nlohmann::json;

namespace {

constexpr size_t kMaxLines = 10'000'000;

std::string ReadEvent(const json& line, ReplayEvent& event) {
    if (!line.is_object()) return "expected a JSON object";
    auto frame = line.find("frame");
    if (frame == line.end() || !frame->is_number_integer() || frame->get<int64_t>() < 0)
        return "\"frame\" must be a non-negative whole number";
    event.frame = std::max<int64_t>(1, frame->get<int64_t>());
    const bool hasPointer = line.contains("pointer"), hasKey = line.contains("key"), hasClick = line.contains("click");
    if (hasPointer + hasKey + hasClick != 1) return "needs exactly one of \"pointer\", \"key\" or \"click\"";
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
    if (!std::isfinite(px) || !std::isfinite(py) || std::fabs(px) > 1e6 || std::fabs(py) > 1e6)
        return "pointer coordinates must be finite pixels";
    event.kind = ReplayEvent::Kind::Pointer;
    event.position = {static_cast<float>(px), static_cast<float>(py)};
    return {};
}

}  // namespace

ReplayResult ParseReplay(std::string_view text, std::string_view fileName) {
    Replay replay;
    size_t lineNumber = 0, start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        if (++lineNumber > kMaxLines) return {std::nullopt, std::string(fileName) + ": too many lines"};
        if (raw.find_first_not_of(" \t\r") == std::string_view::npos) {
            if (end == text.size()) break;
            continue;
        }
        const std::string place = std::string(fileName) + ":" + std::to_string(lineNumber) + ":";
        engine::JsonParse line = engine::ParseJsonText(raw);
        // One event per line, so the parser's place is a column of this line.
        if (line.error) return {std::nullopt, place + std::to_string(line.error->place.column) + ": " + line.error->What()};
        ReplayEvent event;
        if (std::string error = ReadEvent(line.value, event); !error.empty()) return {std::nullopt, place + " " + error};
        replay.events.push_back(std::move(event));
        if (end == text.size()) break;
    }
    std::stable_sort(replay.events.begin(), replay.events.end(),
                     [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
    return {std::move(replay), {}};
}

ReplayResult LoadReplay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {std::nullopt, file.string() + ": cannot be read"};
    std::stringstream text;
    text << in.rdbuf();
    return ParseReplay(text.str(), file.string());
}

void QueueReplayFrame(const Replay& replay, size_t& next, int64_t frame, engine::Input& input) {
    for (; next < replay.events.size() && replay.events[next].frame <= frame; ++next) {
        const ReplayEvent& e = replay.events[next];
        switch (e.kind) {
            case ReplayEvent::Kind::Pointer: input.QueuePointer(e.pointer, e.position); break;
            case ReplayEvent::Kind::Key: input.QueueKey(e.key); break;
            case ReplayEvent::Kind::Click: input.QueueClick(e.click); break;
        }
    }
}
