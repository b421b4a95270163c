// The level validator: plays every level of the level table through the real game headless, as a
// player would, and says for each whether its best outcome can be reached. A level designer runs
// it after editing the level file (`dyeshop --validate-levels`).
#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

#include "app/validator/Outcome.h"
#include "scenes/LevelTable.h"

namespace validator {

struct LevelReport {
    int index = 0;
    std::string name, kind;
    LevelOutcome outcome;
    int64_t frames = 0;
    double wallSeconds = 0.0;
};

struct ValidationRun {
    std::filesystem::path assetFolder;  // empty: the game's own
    std::vector<int> levels;            // build indices; empty: every level scene
    uint64_t seed = 1;
    // Set: each level's play is kept in this folder as a recorded session, level-N.jsonl (watch it
    // with --replay), with the moments the player marked in it, level-N.moments ("frame name" lines:
    // the start, the dye, each station, the level complete, the buyer, the sale).
    std::filesystem::path recordFolder;
};

// Plays the levels of `run` and writes one line per level to `out`. Returns the reports; a level
// the validator cannot start is reported as falling short with the reason.
std::vector<LevelReport> ValidateLevels(const LevelTable& table, const ValidationRun& run, std::ostream& out);

// Whether every report reached its level's best outcome.
bool AllBest(const std::vector<LevelReport>& reports);

}  // namespace validator
