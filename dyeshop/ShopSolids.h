// What a garment dragged about the dye shop cannot pass: the floor, and the buckets from their
// rims down. Dragged down onto one it rests on it; dragged sideways into one it stops at it.
//
// The garment goes down into a bucket only while its middle (its pivot, the middle of the hem) is
// over the bucket's mouth, and once in the dye it stays inside that mouth until it is out: the
// cloth gathers in over the rim as it sinks. Anywhere else it counts as the width of its lower
// body, so it stands on a rim it straddles and reaches the floor only clear of the buckets.
//
// It acts every frame after the garment's drag has moved it (it sits between the drag and the
// garment's behaviour, which then sees where the garment was stopped), and only while the drag is
// enabled and held, so the journeys between the stations are left alone. The dipping channel's
// clamps are the drag's and come first.
#pragma once

#include <vector>

#include "platform/Engine.h"
#include "tools/DragMouseToMove.h"

class ShopSolids final : public engine::Behaviour {
    ENGINE_COMPONENT(ShopSolids)
public:
    struct Bucket {
        float x = 0.0f;      // the centre
        float dye = 0.0f;    // half-width of the dye's trigger, which the garment's dipping box meets
        float outer = 0.0f;  // radius of the pail's outside
    };
    std::vector<Bucket> buckets;
    float rimY = 0.0f;           // the buckets' rims
    float floorY = 0.0f;
    // At a local x scale of 1 (the garment narrows as it sinks): the half-widths of the garment's
    // lower body and of its dipping box.
    float bodyHalfWidth = 0.0f;
    float boxHalfWidth = 0.0f;
    // A garment this little under the rim (riding on the dye) is lifted onto a rim it is dragged
    // against instead of being stopped by it.
    float rimTolerance = 0.2f;

    // Where the garment's pivot ends when it is dragged from `from`, where its x scale was
    // `fromScale`, to `to`, where it is `toScale`.
    engine::Vec2 Stop(engine::Vec2 from, float fromScale, engine::Vec2 to, float toScale) const;

    void Start() override;
    void Update() override;

private:
    // The bucket whose mouth the garment's middle is over, at x scale `scale`: its dipping box
    // then meets the dye's trigger.
    const Bucket* MouthAt(float x, float scale) const;
    float Mouth(const Bucket& b, float scale) const { return b.dye + boxHalfWidth * scale; }

    engine::Handle<DragMouseToMove> drag_;
    engine::Vec2 last_{0.0f};
    float lastScale_ = 1.0f;
};
