// The preference store: 32-bit integers by string key, kept in one human-readable file.
//
// Contract
// - Values live in memory; `SetInt` and `DeleteKey` mark the store dirty, `Flush` makes the
//   in-memory state durable. The engine flushes at the end of every frame, so every change is on
//   disk before the frame that made it ends. Destruction flushes too.
// - Two generations live in the folder: the store (`prefs.json`) and the one before it
//   (`prefs.json.previous`). A flush writes the new state to a temporary file and flushes it,
//   renames the store to the previous generation, renames the temporary file to the store and
//   flushes the folder, so a kill or a power cut at any instant leaves at least one whole
//   generation, the newest completed one among them. When the folder holds no good store to keep
//   (the first save, a store that was damaged), the flush writes both generations.
// - The file is a JSON object of key to integer, keys sorted, one per line, with a checksum of
//   the values under "~checksum", so a flipped digit is damage and not a different save. A file
//   without the checksum (written by hand) is read as it stands.
// - A generation is good when it reads as such and the application's check (if it gave one)
//   accepts its values. On open the store starts from the good store, else from the good previous
//   generation, else from defaults (every key absent, so callers use their defaults). A file that
//   cannot be read (damaged, truncated, empty, binary, a value out of the 32-bit range, a checksum
//   that does not match) is moved aside beside itself under a name with ".corrupt" in it (never
//   overwriting an earlier one), and one log line names every file involved. A file that reads
//   but fails the application's check is damage too when a good previous generation replaces
//   it; with none, its values are kept (they are the best there is) and the log says so.
// - A folder that cannot be created or written logs one line per failure kind; the store keeps
//   working in memory, so the game plays on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using PreferenceValues = std::map<std::string, int32_t, std::less<>>;

// Why a set of values that reads well still cannot be the application's save (a key that must
// be there is missing, say); empty when it can.
using PreferenceCheck = std::function<std::string(const PreferenceValues&)>;

class PreferenceStore {
public:
    // Where the values came from on open.
    enum class Source { Store, Previous, Defaults };

    // Opens (or creates on the first flush) `folder/prefs.json`. An empty folder path keeps the
    // store in memory only (tests, tools).
    explicit PreferenceStore(std::filesystem::path folder, PreferenceCheck check = {});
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

    const PreferenceValues& Values() const { return values_; }
    const std::filesystem::path& FilePath() const { return file_; }
    const std::filesystem::path& PreviousPath() const { return previous_; }
    Source StartedFrom() const { return startedFrom_; }
    // Where damaged generations were moved on open, the store's first.
    const std::vector<std::filesystem::path>& MovedAside() const { return movedAside_; }

    // Parses the text of a store file. Returns nothing when the text is not a valid store.
    // Exposed for the fuzz target, tools and tests.
    static std::optional<PreferenceValues> Parse(std::string_view text);
    // The text Flush writes for `values`.
    static std::string Serialise(const PreferenceValues& values);

private:
    void Load();
    void StartFrom(Source source, PreferenceValues values);

    std::filesystem::path folder_;
    std::filesystem::path file_;
    std::filesystem::path previous_;
    PreferenceCheck check_;
    PreferenceValues values_;
    Source startedFrom_ = Source::Defaults;
    std::vector<std::filesystem::path> movedAside_;
    bool dirty_ = false;
    // The store file on disk is a good generation, worth keeping as the previous one on the next
    // flush. False while it is missing, damaged or not yet ours.
    bool storeIsGood_ = false;
    // One bit per save step (create folder, write, replace, flush folder) whose failure is
    // already logged; cleared by a good flush, so each kind of failure logs once per outage.
    unsigned reportedFailures_ = 0;
};

// The usual save folder of the application `name`: $XDG_DATA_HOME/NAME, else
// ~/.local/share/NAME, else ./NAME-save when neither variable is set.
std::filesystem::path DefaultSaveFolder(std::string_view name);

}  // namespace engine
