/*
 * These tests drive a store of named int32 values through real files in a throwaway folder and
 * compare what lands on disk, what a reopened store holds and what gets logged. Most follow one
 * path: set values, flush or close the store, read or damage prefs.json or its .previous, .tmp and
 * .corrupt neighbours, then open the folder again. Scope matters, because closing a store saves
 * pending changes; inner blocks mark where that save happens. LogCapture objects collect the log
 * lines that appear while they exist. A last fixture checks how the default folder follows
 * environment variables.
 */
#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "platform/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& path, std::string_view bytes) {
    // Binary mode and an explicit length carry NUL and newline bytes through unchanged, and
    // truncation drops the old content. The stream closes on return, so a store opened next sees
    // the whole text.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, so tests that care whether a file is
    // there ask fs::exists instead.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test its own folder. Stores local to a test body are destroyed before TearDown runs,
// so their closing save still finds the folder in place.
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The counter separates tests within one process and the pid separates processes running
        // side by side. The random part covers a pid that comes round again while an old folder is
        // still lying there.
        dir_ = fs::temp_directory_path() /
               ("dyeshop-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The error_code overload does not throw, so a folder that cannot be removed does not fail
        // the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path File() const { return dir_ / "prefs.json"; }

    fs::path dir_;
};

// Covers repeated sets, deletion and the save on close. Of the two values given to currentLevel
// the later one, 4, is kept, and the deleted key leaves no trace in the file.
TEST_F(PreferenceStoreTest, ValuesSurviveReopenInTheSortedReadableFormat) {
    {
        PreferenceStore store(dir_);
        store.SetInt("currentMoney", 120);
        store.SetInt("currentLevel", 3);
        store.SetInt("currentLevel", 4);
        store.SetInt("gone", 1);
        store.DeleteKey("gone");
    }  // no explicit Flush: closing the store must save it
    const std::string text = ReadBytes(File());
    // rfind with position 0 can match only at the very start, which makes this a starts-with test.
    // The checksum's number is left out of the expected text; its key sorts after the letters
    // because '~' has a higher code than any of them.
    EXPECT_EQ(text.rfind("{\n  \"currentLevel\": 4,\n  \"currentMoney\": 120,\n  \"~checksum\": ", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 3), "\n}\n");
    {
        PreferenceStore store(dir_);
        EXPECT_EQ(store.Values(), (PreferenceValues{{"currentLevel", 4}, {"currentMoney", 120}}));
        EXPECT_FALSE(store.IsDirty());
        EXPECT_TRUE(store.MovedAside().empty());
        EXPECT_EQ(store.StartedFrom(), PreferenceStore::Source::Store);
        store.DeleteAll();
    }
    // Parse returns an optional, and an empty optional does not equal an empty map. So this
    // demands a readable file with no values in it, not merely a file that yields nothing.
    EXPECT_EQ(PreferenceStore::Parse(ReadBytes(File())), PreferenceValues{});
    PreferenceStore store(dir_);
    EXPECT_TRUE(store.Values().empty());
}

TEST_F(PreferenceStoreTest, AbsentKeysGiveTheCallersFallback) {
    PreferenceStore store(dir_);
    store.SetInt("shown", 0);
    EXPECT_TRUE(store.HasKey("shown"));
    EXPECT_EQ(store.GetInt("shown", 9), 0);  // a stored zero is not "absent"
    EXPECT_FALSE(store.HasKey("missing"));
    EXPECT_EQ(store.GetInt("missing", 7), 7);
    EXPECT_EQ(store.GetInt("missing"), 0);
}

// Covers both ends of the int32 range, surrounding whitespace, negative zero read as 0, and an
// escaped key that must come out as UTF-8 bytes.
TEST(PreferenceStoreParse, AcceptsFlatObjectsOfInt32) {
    using Map = std::map<std::string, int32_t, std::less<>>;
    const struct {
        std::string_view text;
        Map expected;
    } cases[] = {
        {"{}", {}},
        {" {\"lo\":-2147483648,\"hi\":2147483647}\r\n", {{"lo", INT32_MIN}, {"hi", INT32_MAX}}},
        {"{\"z\": -0, \"\\u00e9t\\u00e9\": 5}", {{"z", 0}, {"\xC3\xA9t\xC3\xA9", 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = PreferenceStore::Parse(c.text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, c.expected);
        // Whatever Parse accepts must survive being written and read again. Both sides are
        // optionals, so a failed second parse would show up as a mismatch.
        EXPECT_EQ(PreferenceStore::Parse(PreferenceStore::Serialise(*parsed)), parsed);
    }
}

// Every way a save can be damaged: the player keeps playing from defaults and the bad file is kept
// byte for byte for whoever looks into it.
TEST_F(PreferenceStoreTest, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    using namespace std::string_view_literals;
    const struct {
        const char* name;
        // The binary row starts with a NUL byte and needs the sv suffix: built from a plain char
        // pointer, the view would end at that byte and be empty.
        std::string_view bytes;
        // Columns count from 1. In the damaged row the second comma is the ninth character, hence
        // column 9; in the truncated row the third line has seven characters and the error sits
        // just past them, at column 8.
        const char* why = "";  // how the log line says what is wrong, where it matters
    } cases[] = {
        {"damaged", "{\"a\": 1,, \"b\": 2}", "(line 1, column 9: not valid JSON (unexpected ','"},
        {"truncated", "{\n  \"currentLevel\": 4,\n  \"curr", "(line 3, column 8: not valid JSON (invalid string"},
        {"empty", "", "(empty file)"},
        {"only whitespace", " \n"},
        {"binary", "\x00\xff\xfe\x01{\x80"sv},
        {"above int32", "{\"a\": 2147483648}", "(the value of \"a\" is outside the 32-bit range)"},
        {"below int32", "{\"a\": -2147483649}"},
        {"huge number", "{\"a\": 1e400}", "(line 1, column 11: not valid JSON (number overflow"},
        {"fraction", "{\"a\": 1.5}"},
        {"string value", "{\"a\": \"5\"}"},
        {"nested", "{\"a\": {\"b\": 1}}"},
        {"array", "[1, 2]"},
        {"number", "4"},
        {"duplicate key", "{\"a\": 1, \"a\": 2}"},
        {"bad utf-8 key", "{\"\xC0\xAF\": 1}"},
        {"trailing junk", "{\"a\": 1} x"},
        {"checksum of other values", "{\"a\": 1, \"~checksum\": 12345}", "(the checksum does not match the values)"},
        {"checksum's name damaged", "{\"a\": 1, \"~checksun\": 12345}", "(the checksum's name is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each row keeps the expected name prefs.json.corrupt free. In a shared
        // folder the second row's copy would get a numbered name.
        const fs::path folder = dir_ / c.name;
        fs::create_directories(folder);
        WriteBytes(folder / "prefs.json", c.bytes);
        // The capture has to exist before the store, since loading, and so the warning, happens in
        // the constructor.
        LogCapture log;
        PreferenceStore store(folder);

        EXPECT_TRUE(store.Values().empty());
        EXPECT_EQ(store.GetInt("a", 11), 11);
        const fs::path aside = folder / "prefs.json.corrupt";
        EXPECT_EQ(store.MovedAside(), std::vector<fs::path>{aside});
        EXPECT_EQ(store.StartedFrom(), PreferenceStore::Source::Defaults);
        EXPECT_FALSE(fs::exists(folder / "prefs.json"));
        EXPECT_EQ(ReadBytes(aside), c.bytes);
        // ASSERT rather than EXPECT, because the next line indexes the first entry.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        // The reason in brackets must directly follow the path of the damaged file, and the line
        // must also name where the copy went.
        EXPECT_EQ(log.Count(store.FilePath().string() + " ("), 1u);
        EXPECT_EQ(log.Count(aside.string()), 1u);
        EXPECT_EQ(log.Count(c.why), 1u) << log.Lines()[0].message;
        // The static parser has to refuse the same bytes, so the verdict does not depend on the
        // store around it.
        EXPECT_FALSE(PreferenceStore::Parse(c.bytes));
    }
}

// A store whose application insists on "level" whenever "money" is there.
std::string NeedsLevel(const PreferenceValues& v) {
    // Returns the reason for an objection, or an empty text when there is none. Values without
    // money pass, so an empty store is acceptable. An objection ranks a generation lower but does
    // not rule it out: with no readable previous one, the store still starts from the values
    // objected to.
    return v.count("money") != 0 && v.count("level") == 0 ? "\"level\" is missing" : "";
}

// Two saves leave two generations: the store holds the second, the previous one the first. Each
// row damages them and says where the next start comes from.
TEST_F(PreferenceStoreTest, ADamagedStoreStartsFromThePreviousGenerationAndOnlyThenFromDefaults) {
    using namespace std::string_view_literals;
    using Source = PreferenceStore::Source;
    const PreferenceValues first{{"level", 3}, {"money", 150}}, second{{"level", 4}, {"money", 300}};
    const std::string good = PreferenceStore::Serialise(second);
    const std::string flippedDigit = [&] {
        std::string t = good;
        // find returns the first match, and money is written before the checksum, so the changed
        // digit is sure to be in the value: 300 becomes 800 while the checksum still belongs to
        // 300.
        t[t.find("300")] = '8';  // $800: reads well, but the checksum says otherwise
        return t;
    }();
    std::string flippedBrace = good;
    // '{' and ';' differ in a single bit, 0x7B against 0x3B, so this is the smallest damage that
    // stops the text from being JSON.
    flippedBrace[0] = ';';
    // Serialise computes a checksum that fits the misspelt key, so the file parses and only
    // NeedsLevel can object to it.
    const std::string lostLevel = PreferenceStore::Serialise({{"levle", 4}, {"money", 300}});  // a whole file
    const struct {
        const char* name;
        // In the store column, nothing means prefs.json is removed. In the previous column it
        // means the file stays as the two saves left it.
        std::optional<std::string> store, previous;  // nothing: the file is missing
        Source from;
        PreferenceValues values;
        std::vector<std::string> asides;  // names of the files moved aside
        LogLevel level;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), std::nullopt, Source::Previous, first, {"prefs.json.corrupt"}, LogLevel::Warning},
        {"a flipped digit", flippedDigit, std::nullopt, Source::Previous, first, {"prefs.json.corrupt"}, LogLevel::Warning},
        {"a flipped brace", flippedBrace, std::nullopt, Source::Previous, first, {"prefs.json.corrupt"}, LogLevel::Warning},
        {"empty", "", std::nullopt, Source::Previous, first, {"prefs.json.corrupt"}, LogLevel::Warning},
        {"binary", std::string("\x00\xff\xfe\x01{\x80"sv), std::nullopt, Source::Previous, first, {"prefs.json.corrupt"}, LogLevel::Warning},
        {"the level key lost", lostLevel, std::nullopt, Source::Previous, first, {"prefs.json.corrupt"}, LogLevel::Warning},
        {"the level key lost, no previous", lostLevel, "", Source::Store, {{"levle", 4}, {"money", 300}},
         {"prefs.json.previous.corrupt"}, LogLevel::Warning},
        {"both generations damaged", good.substr(0, 9), "{\"level\": 3,", Source::Defaults, {},
         {"prefs.json.corrupt", "prefs.json.previous.corrupt"}, LogLevel::Warning},
        {"cut between the renames", std::nullopt, std::nullopt, Source::Previous, first, {}, LogLevel::Info},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_ / c.name;
        {
            PreferenceStore store(folder);
            for (const auto& [k, v] : first) store.SetInt(k, v);
            // This flush makes the first generation and the end of the block makes the second.
            // Setting a value must not save by itself: if it did, the previous file would hold
            // level 4 with money 150 instead of level 3 with 150.
            ASSERT_TRUE(store.Flush());
            for (const auto& [k, v] : second) store.SetInt(k, v);
        }
        // Checks the starting point before anything is damaged; without a whole previous
        // generation the rows would prove nothing.
        ASSERT_EQ(PreferenceStore::Parse(ReadBytes(folder / "prefs.json.previous")), first);
        if (c.store) {
            WriteBytes(folder / "prefs.json", *c.store);
        } else {
            fs::remove(folder / "prefs.json");
        }
        if (c.previous) WriteBytes(folder / "prefs.json.previous", *c.previous);

        // Starts after the setup above, so the single line expected below comes from the reopening
        // alone.
        LogCapture log;
        {
            PreferenceStore store(folder, NeedsLevel);
            EXPECT_EQ(store.StartedFrom(), c.from);
            EXPECT_EQ(store.Values(), c.values);
            std::vector<std::string> asides;
            for (const fs::path& p : store.MovedAside()) asides.push_back(p.filename().string());
            EXPECT_EQ(asides, c.asides);
            // Limits the comparison to rows where the one copy set aside came from prefs.json. In
            // the row without a usable previous file, the single copy is that of the previous
            // file.
            if (c.store && c.asides.size() == 1 && c.from == Source::Previous) {
                EXPECT_EQ(ReadBytes(folder / "prefs.json.corrupt"), *c.store) << "kept byte for byte";
            }
            ASSERT_EQ(log.Lines().size(), 1u);
            // Set SHOW_LOG in the environment to see the message for each row while rewording it.
            if (std::getenv("SHOW_LOG")) std::printf("%s\n", log.Lines()[0].message.c_str());
            // Info is expected only in the row where prefs.json is missing and no file is moved
            // aside; rows with a damaged file expect a warning.
            EXPECT_EQ(log.Lines()[0].level, c.level);
            EXPECT_EQ(log.Count(store.FilePath().string()), 1u) << log.Lines()[0].message;
            EXPECT_EQ(log.Count(store.PreviousPath().string()), 1u) << log.Lines()[0].message;
            // Nobody has set a value yet, but the store must count as changed so that closing it
            // rewrites the files.
            EXPECT_TRUE(store.IsDirty()) << "two whole generations are written again at once";
        }
        // Whatever the start, the next open finds two whole generations of it.
        EXPECT_EQ(PreferenceStore::Parse(ReadBytes(folder / "prefs.json")), c.values);
        // The previous file has to hold the recovered values too. In the truncated row both files
        // end up with level 3 and money 150.
        EXPECT_EQ(PreferenceStore::Parse(ReadBytes(folder / "prefs.json.previous")), c.values);
    }
}

TEST_F(PreferenceStoreTest, EachSaveKeepsTheOneBeforeItAsThePreviousGeneration) {
    LogCapture log;
    PreferenceStore store(dir_);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(PreferenceStore::Parse(ReadBytes(File())), (PreferenceValues{{"a", 1}}));
    EXPECT_EQ(PreferenceStore::Parse(ReadBytes(dir_ / "prefs.json.previous")), (PreferenceValues{{"a", 1}}))
        << "the first save writes both generations, so one damage cannot take the only one";
    // The previous file trails by one save: after a = 2 the pair is 2 and 1, after a = 4 it is 4
    // and 3.
    for (int32_t a = 2; a <= 4; ++a) {
        store.SetInt("a", a);
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(PreferenceStore::Parse(ReadBytes(File())), (PreferenceValues{{"a", a}}));
        EXPECT_EQ(PreferenceStore::Parse(ReadBytes(dir_ / "prefs.json.previous")), (PreferenceValues{{"a", a - 1}}));
    }
    // The temporary file must be gone after a completed save, and ordinary saving logs nothing.
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PreferenceStoreTest, LaterDamageNeverOverwritesAnEarlierCorruptCopy) {
    const std::string contents[] = {"first", "second", "third"};
    LogCapture log;
    for (const auto& text : contents) {
        // Overwrites the good file saved by the pass before, so each opening meets fresh damage.
        // The first copy gets the plain name and numbering starts at 2.
        WriteBytes(File(), text);
        PreferenceStore store(dir_);
        store.SetInt("a", 1);  // the fresh save must not disturb the copies either
    }
    EXPECT_EQ(ReadBytes(dir_ / "prefs.json.corrupt"), "first");
    EXPECT_EQ(ReadBytes(dir_ / "prefs.json.corrupt.2"), "second");
    EXPECT_EQ(ReadBytes(dir_ / "prefs.json.corrupt.3"), "third");
    EXPECT_EQ(PreferenceStore(dir_).GetInt("a"), 1);
}

TEST_F(PreferenceStoreTest, TempFileFromAnInterruptedSaveIsDiscarded) {
    // This text has no checksum entry and still loads without a warning, so a missing checksum is
    // not treated as damage.
    WriteBytes(File(), "{\"a\": 1}\n");
    WriteBytes(dir_ / "prefs.json.tmp", "{\"a\": 2, \"b\"");
    LogCapture log;
    PreferenceStore store(dir_);
    EXPECT_EQ(store.GetInt("a"), 1);
    // Opening the store is enough to remove the leftover; no save takes place before this check.
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
    EXPECT_TRUE(store.MovedAside().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PreferenceStoreTest, FlushWritesOnlyWhenSomethingChanged) {
    PreferenceStore store(dir_);
    // Flushing with nothing changed counts as success and does not touch the disk.
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(fs::exists(File()));  // a new player with nothing set gets no file yet

    store.SetInt("a", 1);
    ASSERT_TRUE(store.Flush());
    ASSERT_TRUE(fs::exists(File()));

    // Remove the file behind the store's back: only a real write brings it back.
    fs::remove(File());
    // Setting the value a key already has, or deleting a key that is absent, must not mark the
    // store as changed.
    store.SetInt("a", 1);
    store.DeleteKey("never-set");
    EXPECT_FALSE(store.IsDirty());
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(fs::exists(File()));

    store.SetInt("a", 2);
    EXPECT_TRUE(store.IsDirty());
    // The store file is still missing here, so the save must also cope with having no current
    // generation to turn into the previous one.
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(PreferenceStore::Parse(ReadBytes(File())), (PreferenceValues{{"a", 2}}));
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
}

TEST_F(PreferenceStoreTest, CreatesMissingFoldersOnFirstSave) {
    // Neither level exists yet. Opening the store there is fine, and the save has to create both.
    const fs::path deep = dir_ / "one" / "two";
    {
        PreferenceStore store(deep);
        store.SetInt("a", 5);
        EXPECT_TRUE(store.Flush());
    }
    EXPECT_EQ(PreferenceStore(deep).GetInt("a"), 5);
}

TEST_F(PreferenceStoreTest, UnwritableFolderLogsOnceAndKeepsPlayingInMemory) {
    // A regular file in the middle of the path makes creating the folder fail even for root, whom
    // permission bits would not stop.
    WriteBytes(dir_ / "blocker", "a regular file");
    const fs::path folder = dir_ / "blocker" / "save";
    LogCapture log;
    PreferenceStore store(folder);
    EXPECT_TRUE(log.Lines().empty());  // nothing to load is not an error

    store.SetInt("a", 1);
    EXPECT_FALSE(store.Flush());
    store.SetInt("b", 2);
    EXPECT_FALSE(store.Flush());
    // Three failed flushes, one of them after a further change, must add up to a single log line.
    EXPECT_FALSE(store.Flush());

    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Count(folder.string()), 1u);
    // The values stay marked as changed, so a later flush tries again instead of reporting
    // success.
    EXPECT_TRUE(store.IsDirty());
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_EQ(store.GetInt("b"), 2);
}

// A directory squatting on a name the save needs makes that one step fail, whoever runs the tests.
TEST_F(PreferenceStoreTest, EachFailureKindLogsOncePerOutage) {
    PreferenceStore store(dir_);
    // Declared after the store and therefore destroyed before it, so the store's closing flush
    // runs when this capture has already ended.
    LogCapture log;
    const fs::path tmp = dir_ / "prefs.json.tmp";
    // The inner folder keeps the squatter non-empty; a plain remove deletes an empty directory but
    // not one with content.
    fs::create_directories(tmp / "x");
    store.SetInt("a", 1);
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(log.Count(tmp.string()), 1u);

    fs::remove_all(tmp);
    fs::create_directories(File() / "x");  // now the rename fails instead: a new kind, a new line
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(log.Lines().size(), 2u);

    fs::remove_all(File());
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(PreferenceStore::Parse(ReadBytes(File())), store.Values());

    // After a good save the same failure is news again.
    fs::create_directories(tmp / "x");
    store.SetInt("a", 2);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(log.Count(tmp.string()), 2u);
    // The three lines are temporary file, rename, temporary file again. That is why the count for
    // the temporary path is 2 and not 3.
    EXPECT_EQ(log.Lines().size(), 3u);
    fs::remove_all(tmp);  // let the closing flush succeed
}

TEST(PreferenceStoreMemory, EmptyFolderKeepsValuesInMemoryOnly) {
    LogCapture log;
    PreferenceStore store({});
    store.SetInt("a", 3);
    EXPECT_TRUE(store.IsDirty());
    // With no folder there is nowhere to write, yet Flush reports success and clears the changed
    // mark, so callers need no special case.
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(store.GetInt("a"), 3);
    EXPECT_TRUE(store.FilePath().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(PreferenceStoreMemory, RejectsKeysTheFileCouldNotHold) {
    LogCapture log;
    PreferenceStore store({});
    // Parse refuses keys that are not valid UTF-8, so a file containing one would be set aside at
    // the next start. SetInt drops such a key and logs one line for each.
    store.SetInt("\xFF\xFE", 1);
    store.SetInt("\xED\xA0\x80", 1);  // an encoded surrogate
    store.SetInt("ok \xE2\x9C\x93", 1);
    EXPECT_EQ(store.Values().size(), 1u);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(PreferenceStore::Parse(PreferenceStore::Serialise(store.Values())), store.Values());
}

// Environment variables belong to the whole process, so this fixture records the two it changes
// and puts them back for the tests that follow.
class DefaultSaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A variable that is not set gets no entry. The values are copied into strings because a
        // later setenv may invalidate the pointer getenv returned.
        for (const char* name : {"XDG_DATA_HOME", "HOME"})
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
    }
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("HOME");
        // Both variables are cleared first, so one that was unset before the test ends up unset
        // again.
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }
    // A null value removes the variable while an empty string sets it to nothing; the rows use
    // both.
    static void Set(const char* name, const char* value) {
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }

    std::vector<std::pair<std::string, std::string>> saved_;
};

// An XDG_DATA_HOME that is set wins over HOME, and an empty variable counts the same as an absent
// one. With neither usable, the result is relative to the working directory.
TEST_F(DefaultSaveFolderTest, FollowsTheUsualDataFolders) {
    const struct {
        const char* xdg;
        const char* home;
        fs::path expected;
    } cases[] = {
        {"/data", "/home/p", "/data/someapp"},
        {"", "/home/p", "/home/p/.local/share/someapp"},
        {nullptr, "/home/p", "/home/p/.local/share/someapp"},
        {nullptr, "", "./someapp-save"},
        {nullptr, nullptr, "./someapp-save"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        Set("XDG_DATA_HOME", c.xdg);
        Set("HOME", c.home);
        EXPECT_EQ(DefaultSaveFolder("someapp"), c.expected);
    }
}

}  // namespace
}  // namespace engine
