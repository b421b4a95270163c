// Recorded sessions: what the window records reads back as the same input and frame times, every
// older replay still reads, and a session played in the real window replays headless to the
// same state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "app/Replay.h"
#include "app/SessionRecorder.h"
#include "support/World.h"

using testing_support::TempFolder;

namespace {

// The replay scan and the window session script both start from this folder, the parent of the
// asset folder.
const std::filesystem::path kSourceDir = std::filesystem::path(DYESHOP_ASSET_DIR).parent_path();

// Copies the file unchanged, in binary, so two dumps can be compared byte for byte. A file that
// cannot be opened reads as an empty string.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// std::system returns a wait status, not the exit code, so it has to be unpacked. A command ended
// by a signal gives -1, which no check for 0 can take for success.
int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The single quotes keep spaces and shell characters in a path literal. This holds for paths that
// contain no single quote themselves.
std::string Quote(const std::filesystem::path& p) { return std::string("'").append(p.string()).append("'"); }

bool OnPath(const char* program) { return Shell(std::string("command -v ") + program + " >/dev/null 2>&1") == 0; }

}  // namespace

TEST(Recording, ReadsBackAsTheSameStartInputAndFrameTimes) {
    // The seed is 2^64 - 59, far above 2^53, so it would lose its last digits if it passed through
    // a double. The negative money checks that signed preference values survive too.
    ReplaySession start{540, 960, 18446744073709551557ull, 3, {{"currentLevel", 4}, {"currentMoney", -7}}};
    SessionRecorder recorder(start);
    engine::Input input;
    input.QueuePointer(engine::PointerEvent::Down, {12.25f, 900.125f});
    input.QueueKey(engine::Key::F2);
    input.QueuePointer(engine::PointerEvent::Up, {13.0f, 899.0f});
    input.QueueClick("sellBtn");
    // Floats of this size lie about 1.86e-9 apart, so adding 1e-9 rounds to the next float above
    // 0.016666668f. Text written with too few digits would fall back to its neighbour.
    const float oddTime = 0.016666668f + 1e-9f;
    recorder.RecordFrame(1, input, oddTime);
    input.BeginFrame();
    recorder.RecordFrame(2, input, 1.0f / 3.0f);

    auto read = ParseReplay(recorder.text(), "rec.jsonl");
    ASSERT_TRUE(read.replay) << read.error;
    const Replay& r = *read.replay;
    ASSERT_TRUE(r.session);
    EXPECT_EQ(r.session->screenWidth, 540);
    EXPECT_EQ(r.session->screenHeight, 960);
    EXPECT_EQ(r.session->seed, start.seed) << "a 64-bit seed survives the text";
    EXPECT_EQ(r.session->scene, 3);
    EXPECT_EQ(r.session->prefs, start.prefs);
    EXPECT_TRUE(r.hasFrameTimes);

    engine::Input replayed;
    // One cursor goes through the three calls below, which ask for frames 1, 2 and 3 in rising
    // order.
    size_t next = 0;
    auto t1 = QueueReplayFrame(r, next, 1, replayed);
    ASSERT_TRUE(t1);
    EXPECT_EQ(*t1, oddTime) << "frame times come back bit for bit";
    // Three entries, not four: down, F2 and up share one ordered queue, while the button click is
    // kept in a list of its own.
    ASSERT_EQ(replayed.queued().size(), 3u);
    EXPECT_EQ(replayed.queued()[0].position, engine::Vec2(12.25f, 900.125f));
    EXPECT_EQ(replayed.queued()[1].key, engine::Key::F2) << "keys and pointer keep their order";
    EXPECT_EQ(replayed.queued()[2].pointer, engine::PointerEvent::Up);
    ASSERT_EQ(replayed.queuedClicks().size(), 1u);
    EXPECT_EQ(replayed.queuedClicks()[0], "sellBtn");
    EXPECT_EQ(QueueReplayFrame(r, next, 2, replayed), 1.0f / 3.0f);
    EXPECT_FALSE(QueueReplayFrame(r, next, 3, replayed)) << "past the recording, frames take the run's own time";
}

TEST(Recording, EveryReplayInTheRepositoryStillReads) {
    // Counts the replays found, so that the loop cannot pass by finding nothing to read.
    int seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSourceDir)) {
        // Replays below a folder named build are passed over, as are files of other types.
        if (entry.path().extension() != ".jsonl" || entry.path().string().find("/build/") != std::string::npos) continue;
        auto read = LoadReplay(entry.path());
        // EXPECT rather than ASSERT lets the walk go on, so one run reports every replay that no
        // longer reads.
        EXPECT_TRUE(read.replay) << read.error;
        if (read.replay) {
            EXPECT_FALSE(read.replay->hasFrameTimes) << entry.path() << " runs at the fixed frame time";
        }
        ++seen;
    }
    // A wrong source folder, or a filter that drops too much, shows up here as too low a count.
    EXPECT_GE(seen, 4);
}

TEST(Recording, NamesTheFaultsOfItsOwnLines) {
    const std::string session = R"({"frame":0,"session":{"screen":[540,960],"seed":1,"scene":1,"prefs":{}}})";
    struct Case {
        std::string text;
        const char* fault;
    } cases[] = {
        {R"({"frame":1,"key":"F1"})" "\n" + session, ":2: \"session\" may only be the first line"},
        {session + "\n" + session, ":2: \"session\" may only be the first line"},
        {R"({"frame":0,"session":{"screen":[540],"seed":1,"scene":1,"prefs":{}}})", "\"screen\" must be"},
        {R"({"frame":0,"session":{"screen":[540,960],"seed":-1,"scene":1,"prefs":{}}})", "\"seed\" must be"},
        {R"({"frame":0,"session":{"screen":[540,960],"seed":1,"scene":1,"prefs":{"a":1.5}}})", "\"a\" must be a 32-bit"},
        {R"({"frame":0,"session":{"screen":[540,960],"seed":1,"scene":1,"prefs":{},"mood":1}})", "unknown key \"mood\""},
        {R"({"frame":3,"frameTime":2})", "\"frameTime\" must be seconds"},
        {R"({"frame":3,"frameTime":0.02,"key":"F1"})", "exactly one of"},
    };
    // Each text must be refused as a whole, and its error must contain the given fragment. The
    // fragment is only part of the message, so the wording around it may change.
    for (const Case& c : cases) {
        auto read = ParseReplay(c.text, "rec.jsonl");
        EXPECT_FALSE(read.replay) << c.text;
        EXPECT_NE(read.error.find(c.fault), std::string::npos) << c.text << " -> " << read.error;
    }
}

TEST(Recording, StartsFromItsOwnSaveAndNeverOverwritesAnother) {
    ReplaySession start{270, 480, 5, 1, {{"currentLevel", 7}, {"currentMoney", 1234}, {"LastScene", 1}}};
    struct Case {
        std::map<std::string, int32_t> held;
        bool refused;
    } cases[] = {
        {{}, false},                 // an empty folder takes the recorded save
        {start.prefs, false},        // the same save is fine
        {{{"currentLevel", 2}}, true},  // someone's own progress is kept
    };
    // Every case gets a new folder, so a save restored in one cannot count as held progress in the
    // next.
    for (const Case& c : cases) {
        TempFolder folder;
        {
            // This store lives only in the inner block. It is flushed and gone before the second
            // one opens the same folder, so the second has to read the held values from disk.
            engine::PreferenceStore store(folder.path());
            for (const auto& [k, v] : c.held) store.SetInt(k, v);
            store.Flush();
        }
        engine::PreferenceStore store(folder.path());
        const std::string error = RestoreSessionStore(store, start);
        // An empty error means the restore was accepted, so a non-empty one must appear exactly in
        // the refused case.
        EXPECT_EQ(!error.empty(), c.refused) << error;
        if (c.refused) {
            EXPECT_NE(error.find("empty --save-dir"), std::string::npos) << error;
            // The refusal must leave the store as it was: the level is still the held 2, not the
            // recorded 7.
            EXPECT_EQ(store.GetInt("currentLevel"), 2);
        } else {
            EXPECT_EQ(store.GetInt("currentMoney"), 1234);
        }
    }
}

// The script records a session in a real window and leaves its recording, its dumps and its logs
// in the out folder. The recording is then run headless, and both replays must end in the dump of
// the original window run.
TEST(Recording, AWindowSessionWithRealMouseEventsReplaysHeadlessAndInTheWindowToTheSameDump) {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps.sh)";
    TempFolder out;
    // The script takes the executable and the output folder as arguments. The window's log is
    // printed if it fails.
    ASSERT_EQ(Shell("bash " + Quote(kSourceDir / "tests/app/record_window_session.sh") + " " + Quote(DYESHOP_EXE) + " " +
                  Quote(out.path())),
              0)
        << Read(out.path() / "window.log");
    auto recording = LoadReplay(out.path() / "session.jsonl");
    ASSERT_TRUE(recording.replay) << recording.error;
    const auto& events = recording.replay->events;
    // Without this check the dumps could agree on a session in which no press was ever recorded.
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const ReplayEvent& e) {
        return e.kind == ReplayEvent::Kind::Pointer && e.pointer == engine::PointerEvent::Down;
    })) << "the mouse reached the game";

    // No --scene, --screen or --seed: the recording says how the session began.
    const auto headless = out.path() / "headless.json";
    // The save folder is a new one inside out, because a store that holds other progress is
    // refused when a session is restored.
    ASSERT_EQ(Shell(Quote(DYESHOP_EXE) + " --headless --replay " + Quote(out.path() / "session.jsonl") + " --save-dir " +
                  Quote(out.path() / "replayed") + " --dump " + Quote(headless) + " >/dev/null 2>&1"),
              0);
    const std::string window = Read(out.path() / "window.json");
    EXPECT_EQ(Read(headless), window) << "the same state, byte for byte";
    // Played back in the window, with the mouse pressing and dragging over it all the while.
    EXPECT_EQ(Read(out.path() / "window-replay.json"), window) << Read(out.path() / "window-replay.log");
    // Parsing also fails the test if window.json was missing, since Read would then have returned
    // an empty string.
    const auto dump = nlohmann::json::parse(window);
    // What the mouse did reached the game (on a loaded machine the drag itself may lag behind).
    EXPECT_FALSE(dump["texts"].contains("tapToStartTxt")) << "the session's first tap started the level";
}
