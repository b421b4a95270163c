#include "platform/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ValueMap = PreferenceValues;

constexpr std::string_view kModule = "prefs";
// A real store is a few hundred bytes; a file this big is not ours, and loading it could stall or
// exhaust memory at start-up.
constexpr off_t kMaxFileSize = 16 * 1024 * 1024;
// Bounds the search for a free ".corrupt.N" name; a player never gets near it.
constexpr int kMaxAsideCopies = 1000;

std::string ErrnoText(int err) { return std::generic_category().message(err); }

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += std::string(suffix);
    return out;
}

fs::path TempPath(const fs::path& file) { return WithSuffix(file, ".tmp"); }

// The checksum rides in the file as one more entry. Its name starts with a character no game key
// uses; a key one byte away from it is its own name damaged, never a key of the game's.
constexpr std::string_view kChecksumKey = "~checksum";

bool IsChecksumLike(std::string_view key) {
    if (key.size() != kChecksumKey.size()) return false;
    size_t differences = 0;
    for (size_t i = 0; i < key.size(); ++i) differences += key[i] != kChecksumKey[i];
    return differences <= 1;
}

// CRC-32 (the polynomial of zip and PNG) of the values in a fixed spelling, so that a file
// reformatted by hand keeps its checksum and any changed key or value does not.
int32_t Checksum(const ValueMap& values) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    auto add = [&](std::string_view bytes) {
        for (const char ch : bytes) crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (crc >> 8);
    };
    for (const auto& [key, value] : values) {
        add(key);
        add(std::string_view("\0", 1));
        add(std::to_string(value));
        add("\n");
    }
    return static_cast<int32_t>(crc ^ 0xFFFFFFFFu);
}

// RFC 3629: no overlong forms, no surrogates, nothing past U+10FFFF. The JSON writer and reader
// both hold keys to this, so a key that fails it could not survive a save.
bool IsUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t extra = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the first continuation byte
        if (c >= 0xC2 && c <= 0xDF) extra = 1;
        else if (c == 0xE0) extra = 2, lo = 0xA0;
        else if (c == 0xED) extra = 2, hi = 0x9F;
        else if (c >= 0xE1 && c <= 0xEF) extra = 2;
        else if (c == 0xF0) extra = 3, lo = 0x90;
        else if (c >= 0xF1 && c <= 0xF3) extra = 3;
        else if (c == 0xF4) extra = 3, hi = 0x8F;
        else return false;
        if (s.size() - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if (d < (k == 1 ? lo : 0x80) || d > (k == 1 ? hi : 0xBF)) return false;
        }
        i += extra + 1;
    }
    return true;
}

// Builds the map straight from parser events, so anything but a flat object of integers stops the
// parse at the first offending token, with a reason for the log, and nesting never recurses.
class StoreReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    StoreReader(std::string_view text, ValueMap& out) : text_(text), out_(out) {}
    const std::string& Why() const { return why_; }

    bool start_object(std::size_t) override {
        if (depth_ != 0) return NotAnInteger();
        depth_ = 1;
        return true;
    }
    // Nested containers stop the parse at their start, so only the top level ever closes.
    bool end_object() override {
        depth_ = 0;
        return true;
    }
    bool key(string_t& key) override {
        if (out_.count(key) != 0) return Fail("duplicate key \"" + key + "\"");
        key_ = key;
        return true;
    }
    bool number_integer(number_integer_t v) override {
        return Store(v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(), v);
    }
    bool number_unsigned(number_unsigned_t v) override {
        return Store(v <= static_cast<number_unsigned_t>(std::numeric_limits<int32_t>::max()), v);
    }
    bool number_float(number_float_t, const string_t&) override { return NotAnInteger(); }
    bool null() override { return NotAnInteger(); }
    bool boolean(bool) override { return NotAnInteger(); }
    bool string(string_t&) override { return NotAnInteger(); }
    bool binary(binary_t&) override { return NotAnInteger(); }
    bool start_array(std::size_t) override { return NotAnInteger(); }
    bool end_array() override { return NotAnInteger(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& error) override {
        const JsonSyntaxError syntax = SyntaxErrorAt(text_, position, error);
        return Fail("line " + std::to_string(syntax.place.line) + ", column " + std::to_string(syntax.place.column) +
                    ": " + syntax.What());
    }

private:
    bool Fail(std::string why) {
        if (why_.empty()) why_ = std::move(why);
        return false;
    }
    bool NotAnInteger() {
        return Fail(depth_ == 0 ? "not a JSON object" : "the value of \"" + key_ + "\" is not an integer");
    }
    bool Store(bool inRange, auto value) {
        if (depth_ == 0) return NotAnInteger();
        if (!inRange) return Fail("the value of \"" + key_ + "\" is outside the 32-bit range");
        out_.emplace(key_, static_cast<int32_t>(value));
        return true;
    }

    std::string_view text_;
    ValueMap& out_;
    std::string key_;
    std::string why_;
    int depth_ = 0;
};

// Takes the checksum out of the values and holds them to it.
std::optional<ValueMap> CheckChecksum(ValueMap values, std::string& why) {
    const auto sum = values.find(kChecksumKey);
    for (const auto& [key, value] : values) {
        if (IsChecksumLike(key) && key != kChecksumKey) {
            why = "the checksum's name is damaged (\"" + key + "\")";
            return std::nullopt;
        }
    }
    if (sum == values.end()) return values;  // written by hand: read as it stands
    const int32_t stored = sum->second;
    values.erase(sum);
    if (Checksum(values) != stored) {
        why = "the checksum does not match the values";
        return std::nullopt;
    }
    return values;
}

std::optional<ValueMap> ParseStore(std::string_view text, std::string& why) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        why = "empty file";
        return std::nullopt;
    }
    ValueMap values;
    StoreReader reader(text, values);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const nlohmann::json::exception& e) {
        // The event parser reports through parse_error; this only keeps a surprise from escaping.
        why = e.what();
        return std::nullopt;
    }
    if (!ok) {
        why = reader.Why().empty() ? "not valid JSON" : reader.Why();
        return std::nullopt;
    }
    return CheckChecksum(std::move(values), why);
}

enum class ReadResult { Read, Missing, Failed };

ReadResult ReadAll(int fd, std::string& text, std::string& why) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > kMaxFileSize) {
        why = "larger than " + std::to_string(kMaxFileSize) + " bytes";
        return ReadResult::Failed;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return ReadResult::Read;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = ErrnoText(errno);
            return ReadResult::Failed;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
}

ReadResult ReadFile(const fs::path& file, std::string& text, std::string& why) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR: the folder is not a folder, so there is no file either; saving will say so.
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        why = ErrnoText(errno);
        return ReadResult::Failed;
    }
    const ReadResult result = ReadAll(fd, text, why);
    ::close(fd);
    return result;
}

// Only this process writes the save folder, so checking for a free name and then renaming does not
// race with anyone.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& why) {
    for (int n = 1; n <= kMaxAsideCopies; ++n) {
        const fs::path aside = WithSuffix(file, n == 1 ? ".corrupt" : ".corrupt." + std::to_string(n));
        std::error_code ec;
        if (fs::symlink_status(aside, ec).type() != fs::file_type::not_found) continue;
        fs::rename(file, aside, ec);
        if (ec) {
            why = ec.message();
            return std::nullopt;
        }
        return aside;
    }
    why = "every name up to .corrupt." + std::to_string(kMaxAsideCopies) + " is taken";
    return std::nullopt;
}

enum class SaveStep : unsigned { CreateFolder, WriteTemp, Replace, SyncFolder };

struct SaveFailure {
    SaveStep step;
    fs::path path;
    std::string why;
};

SaveFailure Failure(SaveStep step, const fs::path& path, int err) { return {step, path, ErrnoText(err)}; }

const char* StepText(SaveStep step) {
    switch (step) {
        case SaveStep::CreateFolder: return "creating the folder";
        case SaveStep::WriteTemp: return "writing";
        case SaveStep::Replace: return "replacing";
        case SaveStep::SyncFolder: return "flushing the folder";
    }
    return "?";
}

int WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

std::optional<SaveFailure> SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Failure(SaveStep::SyncFolder, folder, errno);
    const int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems cannot flush a folder at all; the rename is then as durable as they allow.
    if (err != 0 && err != EINVAL) return Failure(SaveStep::SyncFolder, folder, err);
    return std::nullopt;
}

std::optional<SaveFailure> CreateFolder(const fs::path& folder) {
    std::error_code ec;
    const bool created = fs::create_directories(folder, ec);
    if (ec) return SaveFailure{SaveStep::CreateFolder, folder, ec.message()};
    // A new folder is an entry in its parent, which must reach the disk for the save to be found.
    if (created) return SyncFolder(folder / "..");
    return std::nullopt;
}

std::optional<SaveFailure> WriteTemp(const fs::path& tmp, std::string_view text) {
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Failure(SaveStep::WriteTemp, tmp, errno);
    int err = WriteAll(fd, text);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) return Failure(SaveStep::WriteTemp, tmp, err);
    return std::nullopt;
}

// Writes `text` to the temporary file and flushes it; on failure nothing of it is left.
std::optional<SaveFailure> WriteWholeTemp(const fs::path& tmp, std::string_view text) {
    auto failure = WriteTemp(tmp, text);
    if (failure) ::unlink(tmp.c_str());
    return failure;
}

std::optional<SaveFailure> Rename(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return std::nullopt;
    return Failure(SaveStep::Replace, to, errno);
}

// The new state goes to the temporary file first and reaches its place by renames, so a kill
// at any instant leaves at least one whole generation:
// - keeping the store: store -> previous, temp -> store. Between the two renames only the
//   previous generation is there, and it is whole.
// - with no good store to keep: temp -> previous, then a second temp -> store; the previous
//   generation is whole before the store is touched.
std::optional<SaveFailure> SaveDurably(const fs::path& folder, const fs::path& file, const fs::path& previous,
                                       std::string_view text, bool keepStore) {
    if (auto failure = CreateFolder(folder)) return failure;
    const fs::path tmp = TempPath(file);
    if (auto failure = WriteWholeTemp(tmp, text)) return failure;
    if (keepStore) {
        // A store removed behind our back leaves nothing to keep, which is no failure.
        if (::rename(file.c_str(), previous.c_str()) != 0 && errno != ENOENT) {
            const int err = errno;
            ::unlink(tmp.c_str());
            return Failure(SaveStep::Replace, previous, err);
        }
    } else {
        if (auto failure = Rename(tmp, previous)) {
            ::unlink(tmp.c_str());
            return failure;
        }
        if (auto failure = WriteWholeTemp(tmp, text)) return failure;
    }
    if (auto failure = Rename(tmp, file)) {
        ::unlink(tmp.c_str());
        return failure;
    }
    return SyncFolder(folder);
}

// One generation of the store as found on disk.
struct Generation {
    enum class State { Missing, Unreadable, Readable } state = State::Missing;
    ValueMap values;
    std::string why;  // Unreadable: why; Readable: the application's objection, empty when none
    bool Good() const { return state == State::Readable && why.empty(); }
};

Generation ReadGeneration(const fs::path& file, const PreferenceCheck& check) {
    Generation g;
    std::string text;
    const ReadResult read = ReadFile(file, text, g.why);
    if (read == ReadResult::Missing) return g;
    g.state = Generation::State::Unreadable;
    if (read == ReadResult::Failed) return g;
    auto parsed = ParseStore(text, g.why);
    if (!parsed) return g;
    g.state = Generation::State::Readable;
    g.values = std::move(*parsed);
    if (check) g.why = check(g.values);
    return g;
}

// Moves a damaged generation aside and says so, for the log line.
std::string SetAside(const fs::path& file, std::vector<fs::path>& moved) {
    std::string why;
    if (auto aside = MoveAside(file, why)) {
        moved.push_back(*aside);
        return "; moved " + file.string() + " to " + aside->string();
    }
    return "; could not move " + file.string() + " aside (" + why + "), the next save replaces it";
}

std::string Condition(const fs::path& file, const Generation& g) {
    switch (g.state) {
        case Generation::State::Missing: return file.string() + " is missing";
        case Generation::State::Unreadable: return "could not read " + file.string() + " (" + g.why + ")";
        case Generation::State::Readable: return file.string() + " does not hold a whole save (" + g.why + ")";
    }
    return {};
}

// The engine flushes every frame, so an outage would otherwise log sixty lines a second.
void ReportOnce(unsigned& reported, const fs::path& file, const SaveFailure& failure) {
    const unsigned bit = 1u << static_cast<unsigned>(failure.step);
    if ((reported & bit) != 0) return;
    reported |= bit;
    LogError(kModule, "could not save " + file.string() + ": " + StepText(failure.step) + " " +
                          failure.path.string() + " failed (" + failure.why +
                          "); changes stay in memory and the next save retries");
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path folder, PreferenceCheck check)
    : folder_(std::move(folder)),
      file_(folder_.empty() ? fs::path() : folder_ / "prefs.json"),
      previous_(folder_.empty() ? fs::path() : WithSuffix(file_, ".previous")),
      check_(std::move(check)) {
    Load();
}

PreferenceStore::~PreferenceStore() { Flush(); }

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int32_t PreferenceStore::GetInt(std::string_view key, int32_t fallback) const {
    const auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    if (!IsUtf8(key)) {
        LogError(kModule, "ignored a value whose key is not valid UTF-8; the save file could not hold it");
        return;
    }
    if (IsChecksumLike(key)) {
        LogError(kModule, "ignored a value under \"" + std::string(key) + "\", a name the save file keeps for its checksum");
        return;
    }
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        // Game code often stores the same value every frame; that must not cost a disk write.
        if (it->second == value) return;
        it->second = value;
    }
    dirty_ = true;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PreferenceStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

bool PreferenceStore::Flush() {
    if (!dirty_) return true;
    if (!folder_.empty()) {
        if (auto failure = SaveDurably(folder_, file_, previous_, Serialise(values_), storeIsGood_)) {
            ReportOnce(reportedFailures_, file_, *failure);
            // A failed save may have moved the store already; the next one must not count on it.
            storeIsGood_ = false;
            return false;
        }
        storeIsGood_ = true;
    }
    dirty_ = false;
    reportedFailures_ = 0;
    return true;
}

void PreferenceStore::Load() {
    if (folder_.empty()) return;
    std::error_code ignored;
    fs::remove(TempPath(file_), ignored);  // left by a save that never reached its rename
    Generation store = ReadGeneration(file_, check_);
    if (store.Good()) {
        StartFrom(Source::Store, std::move(store.values));
        storeIsGood_ = true;
        return;
    }
    Generation previous = ReadGeneration(previous_, check_);
    using State = Generation::State;
    if (store.state == State::Missing && previous.state == State::Missing) return;  // a first run

    // The best there is: a good previous generation, else whichever still reads, store first.
    Source source = Source::Defaults;
    if (previous.Good()) source = Source::Previous;
    else if (store.state == State::Readable) source = Source::Store;
    else if (previous.state == State::Readable) source = Source::Previous;

    std::string line = Condition(file_, store);
    if (!previous.Good())
        line += previous.state == State::Missing ? "; there is no previous save" : "; " + Condition(previous_, previous);
    // Every generation not used and not missing is kept for whoever looks into it.
    if (store.state != State::Missing && source != Source::Store) line += SetAside(file_, movedAside_);
    if (previous.state != State::Missing && source != Source::Previous) line += SetAside(previous_, movedAside_);
    switch (source) {
        case Source::Previous: line += "; started from the previous save " + previous_.string(); break;
        case Source::Store: line += "; kept what it holds"; break;
        case Source::Defaults: line += "; started from defaults"; break;
    }
    // A save cut between its two renames leaves only the previous generation: no damage at all.
    const bool cutShort = store.state == State::Missing && previous.Good();
    cutShort ? LogInfo(kModule, line) : LogWarning(kModule, line);
    StartFrom(source, std::move(source == Source::Store ? store.values : previous.values));
    // Save again at once, so that two whole generations stand before the game changes anything.
    dirty_ = true;
}

void PreferenceStore::StartFrom(Source source, PreferenceValues values) {
    startedFrom_ = source;
    if (source != Source::Defaults) values_ = std::move(values);
}

std::optional<PreferenceValues> PreferenceStore::Parse(std::string_view text) {
    std::string why;
    return ParseStore(text, why);
}

std::string PreferenceStore::Serialise(const PreferenceValues& values) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : values) object[key] = value;
    object[std::string(kChecksumKey)] = Checksum(values);
    // Every key here is UTF-8 (SetInt and the parser check), so `replace` never fires; it only
    // guarantees dump cannot throw.
    return object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
}

std::filesystem::path DefaultSaveFolder(std::string_view name) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') return fs::path(xdg) / name;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return fs::path(home) / ".local" / "share" / name;
    return fs::path(".") / (std::string(name) + "-save");
}

}  // namespace engine
