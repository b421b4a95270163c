// The shop's colours that its rules set and its scenes draw with, kept where both can reach them.
#pragma once

#include "platform/core/Math.h"

namespace dyeshop {

// The celebrity's gold: the outline of her offer, the exclusive reward's banner, and the lit stars
// a player earns towards her.
inline constexpr engine::Color kCelebrityGold{1.0f, 0.8389568f, 0.0f, 1.0f};

}  // namespace dyeshop
