// The game's named colours that more than one part of the shop uses. A colour used in one place
// stays beside its use.
#pragma once

#include <array>

#include "dyeshop/ShopColours.h"
#include "platform/core/Math.h"

namespace art {

// Warm metallic gold: trims, glitter, the star burst.
inline constexpr engine::Color kGold{1.0f, 0.82f, 0.3f, 1.0f};
// The lit stars of the interface: the celebrity's gold, which the sale's rules also set.
inline constexpr engine::Color kStarGold = dyeshop::kCelebrityGold;
// The dark sheet an end screen's texts and stars stand on, over whatever the camera shows.
inline constexpr engine::Color kEndSheet{0.18f, 0.16f, 0.32f, 0.95f};
// The shop's wall colour, behind everything the cameras see.
inline constexpr engine::Color kShopBackground{1.0f, 0.88f, 0.78f, 1.0f};

// The spray cans' colours, in colour-slot order (the palette's slots show the same colours).
inline constexpr std::array<engine::Color, 8> kSprayColors = {{{0.93f, 0.22f, 0.27f, 1},
                                                               {1.0f, 0.55f, 0.1f, 1},
                                                               {1.0f, 0.85f, 0.15f, 1},
                                                               {0.3f, 0.8f, 0.35f, 1},
                                                               {0.15f, 0.75f, 0.8f, 1},
                                                               {0.2f, 0.45f, 0.95f, 1},
                                                               {0.6f, 0.3f, 0.9f, 1},
                                                               {1.0f, 0.45f, 0.75f, 1}}};

}  // namespace art
