// Plays a bonus series for its best outcome: each garment's bands dipped from the deepest, each in
// the bucket of its colour a little past the depth its design asks, the garment handed in with the
// next button, until every order is complete; then reads the banner, the orders completed and the
// income as the player sees them on the end screen.
#pragma once

#include "app/validator/Outcome.h"
#include "app/validator/PlaySession.h"

namespace validator {

LevelOutcome PlayBonusSeries(PlaySession& session);

}  // namespace validator
