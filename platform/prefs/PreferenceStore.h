// The preference store: 32-bit integers by string key, kept in one human-readable file.
//
// Contract
// - Values live in memory; `SetInt` and `DeleteKey` mark the store dirty, `Flush` makes the
//   in-memory state durable. The engine flushes at the end of every frame, so every change is on
//   disk before the frame that made it ends. Destruction flushes too.
// - A flush writes the whole state to a temporary file beside the store, flushes it, renames it
//   over the store and flushes the folder, so a crash at any instant leaves the old or the new
//   file, never a mix.
// - The file is a JSON object of key to integer, keys sorted, one per line.
// - On open, a file that cannot be read as such (damaged, truncated, empty, binary, a value out of
//   the 32-bit range) is moved aside beside itself under a name with ".corrupt" in it (never
//   overwriting an earlier one), the store starts empty (every key absent, so callers use their
//   defaults), and one log line names both files.
// - A folder that cannot be created or written logs one line per failure kind; the store keeps
//   working in memory, so the game plays on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore {
public:
    // Opens (or creates on the first flush) `folder/prefs.json`. An empty folder path keeps the
    // store in memory only (tests, tools).
    explicit PreferenceStore(std::filesystem::path folder);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    bool HasKey(std::string_view key) const;
    // The stored value, or `fallback` when the key is absent.
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    void SetInt(std::string_view key, int32_t value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the state durably if anything changed since the last flush. Returns false (and logs)
    // when the write failed; the state stays in memory and dirty, so the next flush tries again.
    bool Flush();
    bool IsDirty() const { return dirty_; }

    const std::map<std::string, int32_t, std::less<>>& Values() const { return values_; }
    const std::filesystem::path& FilePath() const { return file_; }
    // Where an unreadable file was moved on open, if it was.
    const std::optional<std::filesystem::path>& MovedAside() const { return movedAside_; }

    // Parses the text of a store file. Returns nothing when the text is not a valid store.
    // Exposed for the fuzz target and for tools.
    static std::optional<std::map<std::string, int32_t, std::less<>>> Parse(std::string_view text);
    // The text Flush writes for `values`.
    static std::string Serialise(const std::map<std::string, int32_t, std::less<>>& values);

private:
    void Load();

    std::filesystem::path folder_;
    std::filesystem::path file_;
    std::map<std::string, int32_t, std::less<>> values_;
    std::optional<std::filesystem::path> movedAside_;
    bool dirty_ = false;
    // One bit per save step (create folder, write, replace, flush folder) whose failure is
    // already logged; cleared by a good flush, so each kind of failure logs once per outage.
    unsigned reportedFailures_ = 0;
};

// The save folder when none is given: $XDG_DATA_HOME/dyeshop, else ~/.local/share/dyeshop, else
// ./dyeshop-save when neither variable is set.
std::filesystem::path DefaultSaveFolder();

}  // namespace engine
