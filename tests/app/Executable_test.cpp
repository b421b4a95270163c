// The executable as a player or a tool runs it: options, replays, dumps, the save folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <set>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "support/World.h"

using nlohmann::json;
using testing_support::TempFolder;

namespace {

// Each test runs the built executable through the shell as a process of its own and judges it from
// outside, by its exit code, its printed text and the files it leaves in temporary folders. Write
// prepares replays or stored preferences before a launch, Launch gathers the exit code and output,
// and Dump parses the JSON state written at the end, so the exit code is asserted before a dump is
// read. Progress passes from one run to the next only through the save folder, which the resume
// test shares on purpose and the determinism test keeps apart.
struct Launched {
    int exitCode;
    std::string output;  // stdout and stderr
};

// Arguments here are the test's own literals and temporary paths, quoted for the shell.
Launched Launch(const std::string& args) {
    // popen catches only stdout, so the redirection at the end folds stderr into the same pipe;
    // the checks on messages and line counts need both in one string.
    std::string command = std::string("'") + DYESHOP_EXE + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // pclose waits for the process and returns a wait status, not the exit code, so it comes after
    // the output has been read to its end and before the status is decoded.
    int status = pclose(pipe);
    // A shell that did not exit normally, such as one ended by a signal, gives -1. No test expects
    // that value, so it shows up as a failure.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Single quotes keep spaces and other special characters of a path from the shell. The path itself
// must hold no single quote, which would end the quoting early.
std::string Quote(const std::filesystem::path& p) { return std::string("'").append(p.string()).append("'"); }

void Write(const std::filesystem::path& file, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next launch reads it. Binary mode keeps odd bytes, such as a leading zero, exactly as
    // given.
    std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string and no error, so a missing file shows up in
// whatever check the caller makes on the text.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Parsing throws on empty or malformed text, so a dump that was never written ends the test here
// instead of giving null values to compare.
json Dump(const std::filesystem::path& file) { return json::parse(Read(file)); }

}  // namespace

TEST(Executable, FirstLaunchDumpsSceneOneWithDefaults) {
    TempFolder save, out;
    auto dump = out.path() / "dump.json";
    Launched r = Launch("--headless --frames 5 --save-dir " + Quote(save.path()) + " --dump " + Quote(dump));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    json d = Dump(dump);
    EXPECT_EQ(d["frame"], 5);
    EXPECT_EQ(d["scene"]["index"], 1);
    // The whole object is compared, so a preference that is missing, changed or newly added fails,
    // not just a wrong value in one of these four.
    EXPECT_EQ(d["prefs"], json({{"LastScene", 1}, {"currentLevel", 1}, {"currentMoney", 0}, {"progressedLevels", 1}}));
    EXPECT_EQ(d["texts"]["levelText"], "LEVEL 1");
    EXPECT_EQ(d["texts"]["totalMoneyTxt"], "$0");
    EXPECT_EQ(d["publisher"], json::parse(R"([{"event":"OnGameStarted","level":1}])"));
    EXPECT_TRUE(d["manager"]["canVibrate"].get<bool>());
    // Every number, flag and stage field of the manager, so a replay's end state can be read whole.
    std::set<std::string> managerKeys;
    // Only the names are collected, and into a set, so their order in the dump does not matter.
    // Adding or removing a manager field in the dump means changing the list below too.
    for (const auto& [key, value] : d["manager"].items()) managerKeys.insert(key);
    EXPECT_EQ(managerKeys, (std::set<std::string>{
                               "curStage", "isBonus", "isExpPlaying", "productValue", "dyeValue", "ironValue",
                               "stencilValue", "sprayValue", "stickerValue", "starsCollected", "dyeProgress",
                               "stencilProgress", "ironProgress", "dyePercentage", "matchAccuracy", "finalScore",
                               "canSprayFree", "canStickerFree", "canIron", "canSprayStencil", "canStickerStencil",
                               "stagesCount", "isPerfect", "vipClaimed", "canVibrate", "canSFX"}));
    EXPECT_TRUE(d["manager"]["isPerfect"].get<bool>()) << "nothing has gone wrong yet";
    for (const char* key : {"objects", "haptics"}) EXPECT_TRUE(d.contains(key)) << key;
    // The reports also reach the publisher's log in the save folder.
    EXPECT_EQ(Read(save.path() / "publisher.jsonl"), "{\"event\":\"OnGameStarted\",\"level\":1}\n");
}

TEST(Executable, F2AdvancesAndTheNextRunResumesThere) {
    TempFolder save, out;
    auto replay = out.path() / "next.jsonl";
    // The key comes at frame 10 of 20, which leaves ten frames for the move to the next scene
    // before the dump is taken.
    Write(replay, "{\"frame\":10,\"key\":\"F2\"}\n");
    Launched first = Launch("--headless --frames 20 --save-dir " + Quote(save.path()) + " --replay " + Quote(replay) +
                       " --dump " + Quote(out.path() / "a.json"));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    json a = Dump(out.path() / "a.json");
    EXPECT_EQ(a["scene"]["index"], 2);
    EXPECT_EQ(a["prefs"]["currentLevel"], 2);
    EXPECT_EQ(a["prefs"]["progressedLevels"], 2);

    // This run has the same save folder but no replay and no --scene, so scene 2 can only come
    // from what the first run stored.
    Launched second = Launch("--headless --frames 5 --save-dir " + Quote(save.path()) + " --dump " +
                        Quote(out.path() / "b.json"));
    ASSERT_EQ(second.exitCode, 0) << second.output;
    json b = Dump(out.path() / "b.json");
    EXPECT_EQ(b["scene"]["index"], 2);
    EXPECT_EQ(b["texts"]["levelText"], "LEVEL 2");
}

TEST(Executable, TheSameSeedAndReplayGiveTheSameDumpByteForByte) {
    TempFolder out;
    auto replay = out.path() / "play.jsonl";
    Write(replay,
          "{\"frame\":5,\"click\":\"settingsBtn\"}\n{\"frame\":8,\"click\":\"vibrationBtn\"}\n"
          "{\"frame\":9,\"pointer\":\"down\",\"x\":540,\"y\":900}\n{\"frame\":12,\"pointer\":\"up\",\"x\":560,\"y\":880}\n"
          "{\"frame\":20,\"key\":\"F2\"}\n{\"frame\":40,\"key\":\"F1\"}\n");
    std::string dumps[2];
    for (int i = 0; i < 2; ++i) {
        // Each run needs an empty save folder: F2 stores progress, and a second run that found it
        // would start from another level and give another dump.
        TempFolder save;
        auto dump = out.path() / std::string("d").append(std::to_string(i)).append(".json");
        Launched r = Launch("--headless --frames 90 --seed 42 --save-dir " + Quote(save.path()) + " --replay " +
                       Quote(replay) + " --dump " + Quote(dump));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        dumps[i] = Read(dump);
    }
    // The raw text is compared, not the parsed JSON, so key order and the way numbers are printed
    // have to repeat as well.
    EXPECT_EQ(dumps[0], dumps[1]);
    // Two runs that both stopped early would also be equal; finding this event shows that the
    // replay had its effect before the dumps were compared.
    EXPECT_NE(dumps[0].find("OnGameFinished"), std::string::npos) << "the replay reached the restart";
}

TEST(Executable, BadOptionsAndReplaysExitWithTwoAndOneMessage) {
    TempFolder out;
    auto bad = out.path() / "bad.jsonl";
    Write(bad, "{\"frame\":1,\"key\":\"F2\"}\n{\"frame\":2,\"pointer\":\"sideways\",\"x\":1,\"y\":1}\n");
    struct Case {
        std::string args;
        std::string message;
    } cases[] = {
        {"--headless --bogus", "unknown option '--bogus'"},
        {"--headless --frames lots", "--frames needs a whole number"},
        {"--headless --screen 100", "--screen needs WIDTHxHEIGHT"},
        {"--headless --frame-time 0", "--frame-time needs seconds"},
        {"--headless --seed", "--seed needs a value"},
        {"--headless --scene 9999", "--scene 9999: the scene list has build indices 0 to"},
        {"--headless --scene -1", "--scene needs a build index"},
        {"--headless --replay " + Quote(out.path() / "missing.jsonl"), "missing.jsonl: cannot be read"},
        {"--headless --replay " + Quote(bad), "bad.jsonl:2: \"pointer\" must be"},
    };
    for (const Case& c : cases) {
        Launched r = Launch(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << " -> " << r.output;
        // Exactly one newline over stdout and stderr together means one message and nothing beside
        // it, neither a usage text nor a second error.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
    Launched help = Launch("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--headless", "--frames", "--save-dir", "--scene", "--seed", "--replay", "--dump",
                               "--screenshot", "--screen", "--frame-time"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
}

TEST(Executable, ADamagedStoreStartsFromDefaultsAndIsKeptAside) {
    // The four kinds of damage are JSON cut off midway, an empty file, bytes that are not text,
    // and valid JSON with a value of the wrong type. The third needs its length spelled out, 3
    // bytes and 7 letters making 10, because it starts with a zero byte that would otherwise end
    // the string at once.
    const std::string damaged[] = {"{\"currentLevel\": 7,", "", std::string("\x00\xff\x13garbage", 10),
                                   "{\"currentLevel\": \"seven\"}"};
    for (const std::string& content : damaged) {
        TempFolder save, out;
        Write(save.path() / "prefs.json", content);
        Launched r = Launch("--headless --frames 5 --save-dir " + Quote(save.path()) + " --dump " +
                       Quote(out.path() / "d.json"));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        json d = Dump(out.path() / "d.json");
        // The cut-off file still shows a 7 before it breaks, so level 1 here means that nothing
        // half-read was used.
        EXPECT_EQ(d["prefs"]["currentLevel"], 1);
        EXPECT_EQ(d["scene"]["index"], 1);
        EXPECT_EQ(Read(save.path() / "prefs.json.corrupt"), content) << "the player's file is kept as it was";
        EXPECT_NE(r.output.find("prefs.json.corrupt"), std::string::npos) << r.output;
    }
}

namespace {

// FNV-1a, 64 bits: a determinism hash, not a cryptographic one.
std::string Digest(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ULL;
    // Each byte is XORed in before the multiplication, which wraps modulo 2^64 because h is
    // unsigned. Reading the bytes as unsigned char keeps values above 127 from being sign-extended
    // into the upper bits.
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ULL;
    char hex[17];
    // Zero padding gives 16 digits for every hash, and the seventeenth char holds the terminator,
    // so digests can be compared as plain text.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

// The update branch writes the digest with a newline after it, which has to go before the
// comparison with a freshly computed one.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

// The demo (the first level played to the sale) is the game's determinism check: any drift in the
// rules, the physics or the scenes changes its dump. When a change is meant to alter play, update
// the pinned digest on purpose with scripts/update-demo-digest.sh (it sets DYESHOP_UPDATE_DIGEST=1).
TEST(Executable, TheDemoReplaysDumpMatchesItsPinnedDigest) {
    const std::filesystem::path demo = std::filesystem::path(DYESHOP_ASSET_DIR) / "replays" / "demo.jsonl";
    const std::filesystem::path pinned = std::filesystem::path(DYESHOP_TESTS_DIR) / "app" / "demo-dump.digest";
    std::ifstream replay(demo);
    // Zero stands for no events: a demo file that is missing or empty leaves it unchanged, and the
    // assertion below stops the test before a launch.
    int64_t lastFrame = 0;
    // The largest frame is taken, not that of the last line, so the length of the run does not
    // depend on the order of the events.
    for (std::string line; std::getline(replay, line);)
        if (!line.empty()) lastFrame = std::max<int64_t>(lastFrame, json::parse(line)["frame"].get<int64_t>());
    ASSERT_GT(lastFrame, 0) << demo;
    TempFolder save, out;
    const auto dump = out.path() / "demo.json";
    // As scripts/play.sh plays it: the demo's events and ten seconds more for the sale and the next level.
    Launched r = Launch("--headless --scene 1 --frames " + std::to_string(lastFrame + 600) + " --save-dir " +
                        Quote(save.path()) + " --replay " + Quote(demo) + " --dump " + Quote(dump));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string digest = Digest(Read(dump));
    // Only the exact value 1 rewrites the pinned file; unset or anything else compares. The exit
    // code has been asserted by now, so a failed run cannot replace the digest.
    if (const char* update = std::getenv("DYESHOP_UPDATE_DIGEST"); update != nullptr && std::string(update) == "1") {
        std::ofstream(pinned, std::ios::trunc) << digest << "\n";
        std::printf("demo dump digest written to %s: %s\n", pinned.string().c_str(), digest.c_str());
        return;
    }
    // A missing digest file reads as an empty string, which never equals 16 digits, so it is
    // reported as drift and does not pass unnoticed.
    const std::string expected = Trimmed(Read(pinned));
    if (digest != expected) {
        // The name is fixed, so a later drift replaces the dump kept before; without
        // overwrite_existing the copy would throw once a file is there.
        const auto kept = std::filesystem::temp_directory_path() / "dyeshop-demo-dump.json";
        std::filesystem::copy_file(dump, kept, std::filesystem::copy_options::overwrite_existing);
        ADD_FAILURE() << "the demo's dump drifted: digest " << digest << ", pinned " << expected
                      << "; the new dump is kept at " << kept.string()
                      << " (scripts/update-demo-digest.sh pins it when the change is meant)";
    }
}
