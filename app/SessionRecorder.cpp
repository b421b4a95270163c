/*
 * Builds a recording as text in memory and, once StreamTo has opened a file, copies each new line
 * there too. The constructor writes the session line, and RecordFrame then adds a frame's time and
 * its queued input through Append. SaveTo can write out the whole text at any moment.
 * RestoreSessionStore serves the other direction, preparing the preference store before a
 * recording is played back.
 */
#include "app/SessionRecorder.h"

#include <algorithm>

SessionRecorder::SessionRecorder(const ReplaySession& start) { text_ = SessionLine(start); }

bool SessionRecorder::StreamTo(const std::filesystem::path& file, std::string& error) {
    stream_.open(file, std::ios::binary | std::ios::trunc);
    if (!stream_) {
        error = "--record: cannot write " + file.string();
        return false;
    }
    // Catches the file up with what is already held, at least the session line, which must come
    // first in a replay.
    stream_ << text_;
    stream_.flush();
    return true;
}

void SessionRecorder::Append(const std::string& line) {
    text_ += line;
    if (stream_.is_open()) stream_ << line;
}

void SessionRecorder::RecordFrame(int64_t frame, const engine::Input& input, float frameTime) {
    Append(FrameTimeLine(frame, frameTime));
    // Reads the queues without emptying them, so the engine still gets the same input when the
    // frame runs.
    for (const engine::Input::Queued& e : input.queued()) {
        if (e.kind == engine::Input::Queued::Kind::Key)
            Append(KeyLine(frame, e.key));
        else
            Append(PointerLine(frame, e.pointer, e.position));
    }
    for (const std::string& click : input.queuedClicks()) Append(ClickLine(frame, click));
    // Flushed before the frame runs, so the input that led to a crash is already in the file.
    if (stream_.is_open()) stream_.flush();
}

bool SessionRecorder::SaveTo(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text_;
    return static_cast<bool>(out);
}

std::filesystem::path RecordingName(const std::filesystem::path& folder) {
    for (int n = 1;; ++n) {
        auto file = folder / ("recording-" + std::to_string(n) + ".jsonl");
        std::error_code ec;
        // The error overload does not throw; a failed check counts as a free name.
        if (!std::filesystem::exists(file, ec)) return file;
    }
}

std::string RestoreSessionStore(engine::PreferenceStore& store, const ReplaySession& session) {
    const auto& held = store.Values();
    // The sizes are compared first, because std::equal walks the whole of held and would run past
    // the end of a shorter session.prefs.
    const bool same = held.size() == session.prefs.size() &&
                      std::equal(held.begin(), held.end(), session.prefs.begin(),
                                 [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; });
    if (same) return {};
    if (!held.empty())
        return "--replay: the recording starts from its own saved game, and " + store.FilePath().string() +
               " holds another; play it with an empty --save-dir so that save is kept";
    // Only an empty store gets here, so nothing already saved is replaced.
    for (const auto& [key, value] : session.prefs) store.SetInt(key, value);
    return {};
}
