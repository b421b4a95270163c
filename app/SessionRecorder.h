// Records a session in the window as a replay that plays it back exactly: how it started (screen,
// seed, start scene, the saved store), the time every frame advanced by, and the input each frame
// saw, in the replay format (app/Replay.h).
//
// The whole session is kept in memory, so F9 can save it at any moment; with a file it is also
// written as it goes, a frame at a time, so a crash keeps every frame before the one that crashed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Replay.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"

class SessionRecorder {
public:
    explicit SessionRecorder(const ReplaySession& start);

    // Also writes the recording into `file` as it grows. False, with the reason, when the file
    // cannot be created.
    bool StreamTo(const std::filesystem::path& file, std::string& error);

    // Call just before the engine's frame number `frame` runs, with the input queued for it and
    // the time it advances by.
    void RecordFrame(int64_t frame, const engine::Input& input, float frameTime);

    // The recording so far into `file`; false when it cannot be written.
    bool SaveTo(const std::filesystem::path& file) const;

    const std::string& text() const { return text_; }

private:
    void Append(const std::string& line);

    std::string text_;
    std::ofstream stream_;
};

// Gives an empty store the saved state a recorded session began with. A store that already holds
// the same state is left as it is; one that holds another player's progress is never overwritten:
// the answer is a message asking for an empty save folder.
std::string RestoreSessionStore(engine::PreferenceStore& store, const ReplaySession& session);

// "recording-<n>.jsonl" in `folder`, the first that does not exist yet.
std::filesystem::path RecordingName(const std::filesystem::path& folder);
