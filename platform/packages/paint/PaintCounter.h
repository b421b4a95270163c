// Paint counters: the painted share of one channel of a paint layer.
//
// Contract
// - The counted area is every texel of the layer's bake that lies inside a UV triangle (seam
//   padding never counts), limited, when given, to the texels that `mesh`'s UV triangles cover
//   (the counter's target mesh) and to those where `countMask`'s channel is at least 0.5 (the
//   mask is read in the layer's UV space).
// - A texel is painted when its channel, 0..255, is at least `threshold` x 255 (rounded up; at
//   least 1, so bare texels never count).
// - The tally is built once, on the first query after any setting or the layer changed (a full
//   count), and from then on kept by the strokes themselves as they change texels, so a query is
//   O(1). Writes to the layer's texture that bypass the package are seen after Reset().
// - The paintable is `paintable`, or when that is null the one on the counter's object or its
//   nearest ancestor. A counter with no paintable, no such layer or an empty counted area reads 0.
// - A copy starts without a tally and counts afresh on first query.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/packages/paint/PaintTypes.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace engine {

class PaintableMesh;
namespace detail {
struct ChannelTally;
}

class PaintCounter final : public Component {
    ENGINE_COMPONENT(PaintCounter)
public:
    Handle<PaintableMesh> paintable;
    int layer = 0;
    PaintChannel channel = PaintChannel::A;
    float threshold = 0.5f;
    std::shared_ptr<Texture> countMask;
    PaintChannel countMaskChannel = PaintChannel::A;
    std::shared_ptr<Mesh> mesh;

    // painted / total, 0 when nothing is counted.
    float ratio() const;
    size_t painted() const;
    size_t total() const;
    // Drops the tally; the next query counts the layer afresh.
    void Reset();

    // The combined ratio over several counters: their painted texels over their counted texels
    // (null entries are skipped), 0 when nothing is counted.
    static float CombinedRatio(const std::vector<PaintCounter*>& counters);
    static float CombinedRatio(const std::vector<Handle<PaintCounter>>& counters);

protected:
    void OnAttached() override { attached_ = true; }

private:
    // What the tally was built for; copies start without one.
    struct Link {
        Link() = default;
        Link(const Link&) {}
        Link& operator=(const Link&) {
            tally.reset();
            return *this;
        }
        std::shared_ptr<detail::ChannelTally> tally;
        Handle<PaintableMesh> target;
        uint64_t generation = 0;
        int layer = 0;
        PaintChannel channel = PaintChannel::A;
        uint8_t threshold = 0;
        const Texture* mask = nullptr;
        uint64_t maskVersion = 0;
        PaintChannel maskChannel = PaintChannel::A;
        const Mesh* mesh = nullptr;
    };

    PaintableMesh* Target() const;
    uint8_t ThresholdByte() const;
    bool Current(PaintableMesh* target) const;
    const detail::ChannelTally* Tally() const;
    void Build(PaintableMesh& target) const;

    mutable Link link_;
    mutable bool warned_ = false;
    bool attached_ = false;
};

}  // namespace engine
