// Where a finger sinks a garment into a bucket: the bucket of a dye colour, and its dipping
// channel, the inner edge of a side bucket and the middle of the central one.
#pragma once

#include "platform/Engine.h"

namespace validator {

// Whether `bucket`'s first material shows the dye `dye`.
bool HoldsDye(const engine::SceneObject& bucket, const engine::Color& dye);

float ChannelX(engine::SceneObject& bucket);

}  // namespace validator
