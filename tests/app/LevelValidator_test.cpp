// The level validator plays the shipped levels through the real game for their best outcomes, and
// says which level falls short, and why, when a level file asks for what a player cannot do.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <functional>
#include <optional>
#include <algorithm>
#include <regex>
#include <vector>
#include <map>
#include <sstream>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "app/validator/LevelValidator.h"
#include "app/validator/WeighingPlayer.h"
#include "platform/window/GlContext.h"
#include "scenes/GameAssets.h"
#include "support/World.h"

using testing_support::TempFolder;
using validator::LevelReport;

namespace {

// The tests drive the level validator in two ways: in process, through ValidateLevels with a level
// table and a run description, and as a command, through the executable's options and exit codes.
// The shipped levels must all reach their best outcome, apart from those listed as falling short,
// while copies of the assets with one level spoiled must fail with the expected reason. Levels
// that need a picture of the garment are passed over where no OpenGL context can be made. The last
// test takes a recorded play back through the ordinary game and checks the money and progress it
// ends with.
LevelTable ShippedTable() {
    auto table = LoadLevelTable(DefaultAssetFolder() / "levels.json");
    EXPECT_TRUE(table.table) << table.error;
    // After a failed load the test is already marked as failed; the empty table only keeps the
    // caller from reading an optional that holds nothing.
    return table.table ? *table.table : LevelTable{};
}

// A copy of the game's assets whose level file `edit` changes, in `folder`.
std::filesystem::path EditedAssets(const TempFolder& folder, const std::function<void(nlohmann::json&)>& edit) {
    const auto assets = folder.path() / "assets";
    // The whole folder is copied because the run takes all its assets from one place, and so that
    // the edit never touches the shipped level file.
    std::filesystem::copy(DefaultAssetFolder(), assets, std::filesystem::copy_options::recursive);
    nlohmann::json levels;
    std::ifstream(assets / "levels.json") >> levels;
    edit(levels);
    // Both file streams are temporaries that close with their statements, so reading has finished
    // before the same file is truncated, and the new text is written out before the path is
    // returned.
    std::ofstream(assets / "levels.json", std::ios::trunc) << levels.dump(1);
    return assets;
}

// The result is the position in the scenes array, which the callers use as the level's build
// index. The first level of the kind wins, and -1 means there is none.
int IndexOfKind(const nlohmann::json& table, const char* kind) {
    for (size_t i = 0; i < table["scenes"].size(); ++i)
        if (table["scenes"][i]["kind"] == kind) return static_cast<int>(i);
    return -1;
}

// Output is appended to what the caller's string already holds, so it has to be cleared between
// runs whose text is checked. Stderr is dropped here, and only stdout reaches the line counts.
int Exit(const std::string& args, std::string& output) {
    FILE* pipe = popen((std::string("'") + DYESHOP_EXE + "' " + args + " 2>/dev/null").c_str(), "r");
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The context is made only to learn whether it can be made; the reason for a failure is not passed
// on.
bool CanTakePictures() {
    std::string error;
    return engine::GlContext::CreateOffscreen(error) != nullptr;
}

}  // namespace

// Levels that cannot reach their best today, each with what stops it. A mend that lets one of them
// through removes its row; a level that newly falls short fails here with its reason.
const std::map<int, std::string> kFallingShort = {};

TEST(LevelValidator, EveryShippedLevelReachesItsBestOutcome) {
    std::ostringstream lines;
    const auto reports = validator::ValidateLevels(ShippedTable(), {}, lines);
    EXPECT_GE(reports.size(), 13u);
    bool allPlayed = true;
    for (const LevelReport& r : reports) {
        // A kind of level newer than its player is listed, not failed, until the player comes.
        if (r.outcome.why.rfind("the validator has no player for", 0) == 0) {
            std::cout << "not validated yet: " << r.index << " " << r.name << " (" << r.kind << ")\n";
            // A level that was not played has no best outcome to show, so the check over all
            // reports at the end has to be left out, or it would fail for a level this loop has
            // chosen to pass over.
            allPlayed = false;
            continue;
        }
        // The cutting level photographs its garment; where no GL context can be made it cannot be cut.
        if (r.outcome.why.find("picture of the garment came out empty") != std::string::npos && !CanTakePictures()) {
            // Both conditions are needed: on a machine that can make a context, an empty picture
            // is a real failure and goes on to the checks below.
            std::cout << "not validated here: " << r.index << " " << r.name << " (no OpenGL context for its picture)\n";
            allPlayed = false;
            continue;
        }
        auto shortOf = kFallingShort.find(r.index);
        // A level without a row must reach its best. One with a row must fall short, and for the
        // reason in the row, so a stale row or a new cause of failure is noticed too.
        if (shortOf == kFallingShort.end()) {
            EXPECT_TRUE(r.outcome.best) << r.index << " " << r.name << ": " << r.outcome.why;
            // A level that sells pays into the player's money; the mini-games pay nothing.
            const bool sells = r.kind != "glider" && r.kind != "weighing";
            // Two truth values are compared, so the check works both ways: a selling level that
            // earns nothing fails, and so does a mini-game that pays.
            EXPECT_EQ(r.outcome.moneyEarned > 0, sells) << r.index << " " << r.name << " earned $" << r.outcome.moneyEarned;
        } else {
            EXPECT_FALSE(r.outcome.best) << r.index << " " << r.name << " now reaches its best: remove its row";
            EXPECT_NE(r.outcome.why.find(shortOf->second), std::string::npos) << r.outcome.why;
        }
    }
    if (allPlayed) {
        // With an empty list every level has to be best; with at least one row the overall answer
        // has to be false.
        EXPECT_EQ(validator::AllBest(reports), kFallingShort.empty()) << lines.str();
    }
}

TEST(LevelValidator, ALevelFileAskingWhatNoPlayerCanDoFailsNamingTheLevelAndWhy) {
    // Each case edits the first level of its kind in a copy of the assets, and `why` is text that
    // must then appear in the lines the validator prints.
    struct Case {
        const char* what;
        const char* kind;
        std::function<void(nlohmann::json&)> edit;
        const char* why;
    } cases[] = {
        {"a weighing target that no set of items makes", "weighing",
         [](nlohmann::json& level) { level["targetWeight"] = 3; }, "no set of the items weighs the target 3g"},
        {"a bonus budget of dips too small for its designs", "bonusSeries",
         [](nlohmann::json& level) { level["dipsCounter"] = 8; }, "the dips ran out with"},
        {"a glider gap too wide to glide", "glider",
         [](nlohmann::json& level) {
             for (auto& piece : level["pieces"]) {
                 if (piece["type"] == "gap") piece["length"] = 400;
                 // The gap grows to 400, so the pieces placed beyond z 70 move 380 further to make
                 // room for it; one at 80 goes to 460.
                 if (piece["z"].get<double>() > 70) piece["z"] = piece["z"].get<double>() + 380;
             }
         },
         "the runner died"},
        {"a pattern printed in a corner beside the garment, where no side of it crosses the fabric", "bonusCutting",
         [](nlohmann::json& level) {
             level["pattern"] = nlohmann::json::parse("[[3.0, 4.6], [3.1, 4.5], [3.1, 4.6]]");
         },
         "the cut scored 0.0%: the scissor's path never crossed the fabric"},
        {"a pattern bigger than the fabric", "bonusCutting",
         [](nlohmann::json& level) {
             // The corners span 6.2 by 9.2 units.
             level["pattern"] = nlohmann::json::parse("[[-3.1, -4.6], [3.1, -4.6], [3.1, 4.6], [-3.1, 4.6]]");  // the most the reader allows
         },
         "is bigger than the fabric it is printed on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.kind) == "bonusCutting" && !CanTakePictures()) {
            std::cout << "skipped here, no OpenGL context for the fabric's picture: " << c.what << "\n";
            continue;
        }
        TempFolder folder;
        // The edit below fills this in through its reference, so it holds the level's index only
        // after EditedAssets has returned; run.levels must be set after that call.
        int index = -1;
        validator::ValidationRun run;
        run.assetFolder = EditedAssets(folder, [&](nlohmann::json& table) {
            index = IndexOfKind(table, c.kind);
            // A failed assertion leaves only this lambda, which is enough to keep -1 from being
            // used as an index into the scenes.
            ASSERT_GE(index, 0);
            c.edit(table["scenes"][index]);
        });
        run.levels = {index};
        auto table = LoadLevelTable(run.assetFolder / "levels.json");
        // The edited file must still load, so that the failure found below comes from playing the
        // level and not from the reader turning it down.
        ASSERT_TRUE(table.table) << "the table reader accepts it: " << table.error;
        std::ostringstream lines;
        const auto reports = validator::ValidateLevels(*table.table, run, lines);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_FALSE(reports[0].outcome.best);
        EXPECT_NE(lines.str().find(std::to_string(index) + "  "), std::string::npos) << lines.str();
        EXPECT_NE(lines.str().find(c.why), std::string::npos) << lines.str();
    }
}

TEST(LevelValidator, TheFewestItemsThatBalanceAreCarried) {
    auto items = [](std::initializer_list<float> masses) {
        // The names i0, i1 and so on only tell the items apart; the expected sets are lists of
        // positions in this vector.
        std::vector<WeighingItem> out;
        for (float m : masses) out.push_back({std::string("i").append(std::to_string(out.size())), m});
        return out;
    };
    // Targets count in tenths of the item masses: a single item of 22.5 balances a target of 225,
    // and 20 with 2.5 does so as 200 + 25.
    struct Case {
        std::vector<WeighingItem> items;
        float target;
        // No value and an empty set are different answers: 226 cannot be made from the items at
        // all, while a target of 0 with no items is balanced by carrying nothing.
        std::optional<std::vector<size_t>> set;
    } cases[] = {
        {items({10, 7.5f, 20, 2.5f}), 225, std::vector<size_t>{2, 3}},  // 200 + 25, not 100 + 75 + 25 + ...
        {items({10, 10, 2.5f}), 225, std::vector<size_t>{0, 1, 2}},
        {items({10, 10, 2.5f}), 226, std::nullopt},
        {items({22.5f}), 225, std::vector<size_t>{0}},
        {items({}), 0, std::vector<size_t>{}},
    };
    for (const Case& c : cases) EXPECT_EQ(validator::BalancingSet(c.items, c.target), c.set) << c.target;
}

TEST(LevelValidator, TheCommandLineChoosesLevelsAndExitsByTheOutcome) {
    std::string out;
    EXPECT_EQ(Exit("--validate-levels --levels 1", out), 0);
    // One chosen level gives one line on stdout, with no heading or summary around it.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("Two Tone Tee"), std::string::npos) << out;
    EXPECT_NE(out.find("100% match, 3 stars"), std::string::npos) << out;
    // Every line carries the money the level earned, the frames played and the wall time.
    EXPECT_TRUE(std::regex_search(out, std::regex(R"( \$900 +[0-9]+ frames +[0-9]+\.[0-9]{2} s  best)"))) << out;
    out.clear();
    // Exit code 3 is for a well-formed request that names a level the table does not have; the
    // malformed list and the misplaced options below give 2.
    EXPECT_EQ(Exit("--validate-levels --levels 99", out), 3) << out;
    EXPECT_NE(out.find("has no build index 99"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(Exit("--validate-levels --levels 1,x", out), 2);
    // Choosing levels and recording plays both belong to a validation run, so either option
    // without --validate-levels is refused.
    EXPECT_EQ(Exit("--levels 1", out), 2);
    EXPECT_EQ(Exit("--record-plays /tmp/x", out), 2);
}

TEST(LevelValidator, AKeptPlayReplaysToTheSameSaleAndNamesItsMomentsInOrder) {
    TempFolder folder;
    const auto plays = folder.path() / "plays";
    std::string out;
    ASSERT_EQ(Exit("--validate-levels --levels 2 --record-plays '" + plays.string() + "'", out), 0) << out;

    std::vector<std::pair<int64_t, std::string>> moments;
    std::ifstream in(plays / "level-2.moments");
    // Each entry is a frame number and a name separated by white space, and the loop ends at the
    // first pair that cannot be read, normally at the end of the file.
    for (std::pair<int64_t, std::string> m; in >> m.first >> m.second;) moments.push_back(m);
    std::vector<std::string> names;
    for (const auto& m : moments) names.push_back(m.second);
    EXPECT_EQ(names, (std::vector<std::string>{"start", "dipping", "dyed", "ironing", "complete", "buyer", "folding", "sale"}));
    // Pairs are ordered by frame first and by name only on equal frames. The names were checked in
    // file order above, so this adds that their frames never run backwards.
    EXPECT_TRUE(std::is_sorted(moments.begin(), moments.end())) << "each moment after the one before";

    // Played back, the recording sells the garment to the celebrity and goes on to the next level,
    // as the validator's play did.
    const auto dump = folder.path() / "end.json";
    // The save folder has not been used before, so the money checked below comes entirely from
    // this playback and not from the validator's own play.
    ASSERT_EQ(Exit("--headless --replay '" + (plays / "level-2.jsonl").string() + "' --save-dir '" +
                       (folder.path() / "save").string() + "' --dump '" + dump.string() + "'",
                   out),
              0);
    nlohmann::json end;
    std::ifstream(dump) >> end;
    EXPECT_EQ(end["prefs"]["currentMoney"], 1200);
    EXPECT_EQ(end["prefs"]["currentLevel"], 2);
    EXPECT_EQ(end["prefs"]["progressedLevels"], 2);
}
