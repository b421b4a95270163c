// Plays a weighing level for its best outcome: finds the smallest set of the level's items whose
// weights add up to the target, carries them one by one onto the left pan with the finger, and
// waits for the scale to balance and the meter to open the level-complete panel with three stars.
#pragma once

#include <optional>
#include <vector>

#include "app/validator/Outcome.h"
#include "app/validator/PlaySession.h"
#include "scenes/LevelTable.h"

namespace validator {

// The indices of the fewest items whose weights (tenths of a mass unit, as the scale shows them)
// add up to `target`; none when no set does.
std::optional<std::vector<size_t>> BalancingSet(const std::vector<WeighingItem>& items, float target);

LevelOutcome PlayWeighingLevel(PlaySession& session, const LevelEntry& entry);

}  // namespace validator
