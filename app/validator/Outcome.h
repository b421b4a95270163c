// What playing one level reached, and whether that is the best the level offers.
#pragma once

#include <cstdint>
#include <string>

namespace validator {

struct LevelOutcome {
    bool best = false;    // the level's best outcome was reached
    std::string reached;  // what was reached, as a designer reads it: "100% match, 3 stars, celebrity"
    std::string why;      // when not the best: what fell short, and where
    int64_t moneyEarned = 0;  // what the level added to the saved money (the validator measures it)
};

// A play that stopped before the level's end: nothing reached, and why.
inline LevelOutcome Stopped(const std::string& why) {
    LevelOutcome out;
    out.reached = "stopped";
    out.why = why;
    return out;
}

}  // namespace validator
