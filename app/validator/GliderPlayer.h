// Plays a glider course for its best outcome, the way a careful player does: it runs up to the
// first wall or gap, jumps there and holds the finger down, gliding over the rest of the course,
// through what hoops lie on its line, to the landing on the finish; the best outcome is the
// level-complete panel with three stars.
#pragma once

#include "app/validator/Outcome.h"
#include "app/validator/PlaySession.h"
#include "scenes/LevelTable.h"

namespace validator {

LevelOutcome PlayGliderLevel(PlaySession& session, const LevelEntry& entry);

}  // namespace validator
