// Plays a dye-shop level for its best outcome: the design's bands dipped from the deepest, each
// in the bucket of its colour and as deep as the design asks, every station finished (ironed
// until the iron ends its station, the stencil sprayed full, stickers stamped to their cap), the
// garment sold; then reads the match, the stars, the buyer and the money as the player sees them.
#pragma once

#include "app/validator/Outcome.h"
#include "app/validator/PlaySession.h"

namespace validator {

LevelOutcome PlayDyeShopLevel(PlaySession& session);

}  // namespace validator
