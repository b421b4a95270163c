// Plays a cutting bonus level for its best outcome: the garment dyed band by band from the deepest
// in the buckets of the design's colours, the cutting button pressed, the finger held while the
// scissor follows the pattern's path round the fabric (one slice a side), finish pressed, the
// score, the stars and the reward read off the level-complete panel, and next pressed. The best a
// level allows is a perfect cut: the fabric trimmed to the pattern's box scores 100 %.
#pragma once

#include <string>

#include "app/validator/Outcome.h"
#include "app/validator/PlaySession.h"
#include "scenes/LevelTable.h"

namespace validator {

LevelOutcome PlayCuttingLevel(PlaySession& session, const LevelEntry& entry);

// Plays a cutting level up to the cut: the garment dyed, CUT pressed and the scissor let go (the
// finger up). Empty, or what stopped it. The cutting stage's benchmarks start from here.
std::string PlayToTheScissor(PlaySession& session, const LevelEntry& entry);

}  // namespace validator
