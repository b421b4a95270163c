// What a dye bucket is to the garment: the dye it holds (its first material's colour) and where
// along the shop the garment sinks into it (its dipping channel). The garment's dipping, the level
// validator's finger and the tests all read these two rules from here.
#pragma once

#include "platform/Engine.h"
#include "platform/render/Mesh.h"

namespace buckets {

// The dye in `bucket`: the base colour of its renderer's first material. A bucket with none dyes
// white; the first such bucket is logged once.
engine::Color DyeOf(const engine::SceneObject& bucket);
bool HoldsDye(const engine::SceneObject& bucket, const engine::Color& dye);

// The channel of a bucket whose trigger has `bounds`, for a garment at `garmentX`: a garment on
// either side of the shop sinks at the bucket's edge nearest the shop's middle, one in the middle
// at the bucket's centre.
float ChannelX(const engine::Bounds& bounds, float garmentX);
// The channel of `bucket` for a garment held over its middle: where a finger takes the garment down.
float ChannelX(const engine::SceneObject& bucket);

}  // namespace buckets
