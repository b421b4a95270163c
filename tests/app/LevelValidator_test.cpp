// The level validator plays the shipped levels through the real game for their best outcomes, and
// says which level falls short, and why, when a level file asks for what a player cannot do.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "app/validator/LevelValidator.h"
#include "scenes/GameAssets.h"
#include "support/World.h"

using testing_support::TempFolder;
using validator::LevelReport;

namespace {

LevelTable ShippedTable() {
    auto table = LoadLevelTable(DefaultAssetFolder() / "levels.json");
    EXPECT_TRUE(table.table) << table.error;
    return table.table ? *table.table : LevelTable{};
}

int Exit(const std::string& args, std::string& output) {
    FILE* pipe = popen((std::string("'") + DYESHOP_EXE + "' " + args + " 2>/dev/null").c_str(), "r");
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Levels that cannot reach their best today, each with what stops it. A mend that lets one of them
// through removes its row; a level that newly falls short fails here with its reason.
const std::map<int, std::string> kFallingShort = {
    {8, "stamping reached a sticker value of 0 of 100"},  // the freehand stamps pass behind the garment
    {11, "the match reached only 0%"},                    // a freehand start with no dye stage to match
};

TEST(LevelValidator, EveryShippedLevelReachesItsBestOutcome) {
    std::ostringstream lines;
    const auto reports = validator::ValidateLevels(ShippedTable(), {}, lines);
    EXPECT_GE(reports.size(), 13u);
    for (const LevelReport& r : reports) {
        auto shortOf = kFallingShort.find(r.index);
        if (shortOf == kFallingShort.end()) {
            EXPECT_TRUE(r.outcome.best) << r.index << " " << r.name << ": " << r.outcome.why;
        } else {
            EXPECT_FALSE(r.outcome.best) << r.index << " " << r.name << " now reaches its best: remove its row";
            EXPECT_NE(r.outcome.why.find(shortOf->second), std::string::npos) << r.outcome.why;
        }
    }
    EXPECT_EQ(validator::AllBest(reports), kFallingShort.empty()) << lines.str();
}

TEST(LevelValidator, TheCommandLineChoosesLevelsAndExitsByTheOutcome) {
    std::string out;
    EXPECT_EQ(Exit("--validate-levels --levels 1", out), 0);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("Two Tone Tee"), std::string::npos) << out;
    EXPECT_NE(out.find("100% match, 3 stars"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(Exit("--validate-levels --levels 99", out), 3) << out;
    EXPECT_NE(out.find("has no build index 99"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(Exit("--validate-levels --levels 1,x", out), 2);
    EXPECT_EQ(Exit("--levels 1", out), 2);
}
