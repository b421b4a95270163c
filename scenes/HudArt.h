// Pictures of the dye shop's interface, drawn in code: round portraits of the buyers, speech
// bubbles, stars, locks, stickers, the sold stamp and the design card. Each call makes a new
// sprite over a texture of its own (antialiased edges, transparent outside the shape).
#pragma once

#include <memory>
#include <string>

#include "dyeshop/DI_Dye.h"
#include "platform/render/Sprite.h"

namespace hudart {

// A buyer's head and shoulders on a round backdrop.
std::shared_ptr<engine::Sprite> Portrait(engine::Color skin, engine::Color hair, engine::Color shirt,
                                         engine::Color backdrop);
// A rounded speech bubble with a tail at the bottom left.
std::shared_ptr<engine::Sprite> Bubble(engine::Color fill);
// A five-pointed star.
std::shared_ptr<engine::Sprite> Star(engine::Color fill);
// A padlock.
std::shared_ptr<engine::Sprite> Lock();
// A round sticker of sticker design `index` (a heart, a star, a flower, a smile...).
std::shared_ptr<engine::Sprite> Sticker(int index);
// A ring stamp in `ink`.
std::shared_ptr<engine::Sprite> Stamp(engine::Color ink);
// A filled disc.
std::shared_ptr<engine::Sprite> Disc(engine::Color fill);
// The requested design as a card: the level's garment (a T-shirt, or a dress when `dress`) with
// the bands from the hem up, each as tall as its depth says (the card spans a depth of 8).
std::shared_ptr<engine::Sprite> DesignCard(const DyeDesign& design, engine::Color garment, bool dress = false);

}  // namespace hudart
