/*
 * Answers how much of a layer is painted from a cached tally. The queries go through Tally(),
 * which finds the paintable, asks Current() whether the cached tally still fits the settings and
 * the layer, and calls Build() for a full count if not. Build shares the tally with the paintable,
 * so later strokes can keep its counts up to date, and records in link_ what it was built for. The
 * queries are const, so the cache is mutable.
 */
#include "platform/packages/paint/PaintCounter.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/packages/paint/PaintableMesh.h"
#include "platform/scene/SceneObject.h"

namespace engine {

PaintableMesh* PaintCounter::Target() const {
    // An explicit paintable wins; the search through the ancestors needs the counter to be on an
    // object.
    if (PaintableMesh* p = paintable.Get()) return p;
    return attached_ ? GetComponentInParent<PaintableMesh>() : nullptr;
}

uint8_t PaintCounter::ThresholdByte() const {
    const float t = std::isfinite(threshold) ? threshold : 0.5f;
    // Threshold 0.5 gives 127.5 and so 128. The small subtraction keeps rounding error just above
    // a whole number from raising the result by one; threshold 0 ends at 1.
    const float v = std::ceil(Clamp01(t) * 255.0f - 1e-3f);
    return static_cast<uint8_t>(v < 1.0f ? 1.0f : v);
}

bool PaintCounter::Current(PaintableMesh* target) const {
    const Link& k = link_;
    if (!k.tally || k.target.Get() != target || k.layer != layer || k.channel != channel) return false;
    if (k.threshold != ThresholdByte() || k.mask != countMask.get() || k.maskChannel != countMaskChannel) return false;
    // The pointer alone would miss a mask whose pixels were edited in place.
    if (countMask && k.maskVersion != countMask->version()) return false;
    if (k.mesh != mesh.get()) return false;
    const PaintLayer* l = layer >= 0 && static_cast<size_t>(layer) < target->layerCount() ? target->layer(layer) : nullptr;
    return l != nullptr && l->generation() == k.generation;
}

const detail::ChannelTally* PaintCounter::Tally() const {
    PaintableMesh* target = Target();
    if (target == nullptr) {
        if (!warned_)
            LogWarning("paint", "a paint counter" + (attached_ ? " on '" + gameObject().name() + "'" : std::string()) +
                                    " has no paintable to count; it reads 0");
        warned_ = true;
        link_.tally.reset();
        return nullptr;
    }
    if (!Current(target)) Build(*target);
    return link_.tally.get();
}

void PaintCounter::Build(PaintableMesh& target) const {
    // Dropped first, so if the bake or layer is not there the link stays empty and the next query
    // tries again.
    link_.tally.reset();
    const SurfaceBake* bake = target.EnsureBake(layer);
    const PaintLayer* l = bake ? target.layer(layer) : nullptr;
    if (l == nullptr) return;
    auto tally = std::make_shared<detail::ChannelTally>();
    tally->channel = channel;
    tally->threshold = ThresholdByte();
    const auto& texels = bake->texels();
    // The target's own surface mesh adds no limit beyond the covered() test below, so its coverage
    // is not computed.
    const bool limitByMesh = mesh && mesh != target.surfaceMesh();
    const std::vector<uint8_t> coverage =
        limitByMesh ? SurfaceBake::Coverage(*mesh, bake->width(), bake->height()) : std::vector<uint8_t>();
    const Rgba8* pixels = l->texture()->data();
    // Indexed by position in the bake's texel list, unlike coverage and pixels, which are indexed
    // by texel number in the texture.
    tally->countable.assign(texels.size(), 0);
    for (size_t i = 0; i < texels.size(); ++i) {
        const uint32_t texel = texels[i].texel;
        if (!bake->covered(i) || (limitByMesh && coverage[texel] == 0)) continue;
        if (countMask) {
            // Samples at the texel's centre, so the mask may have another resolution. In a 4 x 4
            // layer, texel 6 is column 2, row 1, and reads (0.625, 0.375).
            const float u = (texel % bake->width() + 0.5f) / bake->width();
            const float v = (texel / bake->width() + 0.5f) / bake->height();
            if (SampleChannel(*countMask, countMaskChannel, u, v) < 0.5f) continue;
        }
        tally->countable[i] = 1;
        ++tally->total;
        if (ChannelOf(pixels[texel], channel) >= tally->threshold) ++tally->painted;
    }
    // The paintable and this counter must hold the same tally object, or strokes would not change
    // the counts read here.
    target.AddTally(layer, tally);
    link_.tally = std::move(tally);
    link_.target = Handle<PaintableMesh>(&target);
    link_.generation = l->generation();
    link_.layer = layer;
    link_.channel = channel;
    link_.threshold = ThresholdByte();
    link_.mask = countMask.get();
    link_.maskVersion = countMask ? countMask->version() : 0;
    link_.maskChannel = countMaskChannel;
    link_.mesh = mesh.get();
}

float PaintCounter::ratio() const {
    const detail::ChannelTally* t = Tally();
    return t && t->total > 0 ? static_cast<float>(static_cast<double>(t->painted) / static_cast<double>(t->total)) : 0.0f;
}

size_t PaintCounter::painted() const {
    const detail::ChannelTally* t = Tally();
    return t ? t->painted : 0;
}

size_t PaintCounter::total() const {
    const detail::ChannelTally* t = Tally();
    return t ? t->total : 0;
}

void PaintCounter::Reset() { link_.tally.reset(); }

// Sums texels rather than averaging ratios, so larger areas weigh more: 10 of 100 and 300 of 300
// give 310 / 400 = 0.775, not 0.55.
float PaintCounter::CombinedRatio(const std::vector<PaintCounter*>& counters) {
    size_t painted = 0, total = 0;
    for (const PaintCounter* c : counters) {
        if (c == nullptr) continue;
        painted += c->painted();
        total += c->total();
    }
    return total > 0 ? static_cast<float>(static_cast<double>(painted) / static_cast<double>(total)) : 0.0f;
}

float PaintCounter::CombinedRatio(const std::vector<Handle<PaintCounter>>& counters) {
    std::vector<PaintCounter*> raw;
    raw.reserve(counters.size());
    // A handle whose counter is gone adds a null, which the overload above skips.
    for (const auto& h : counters) raw.push_back(h.Get());
    return CombinedRatio(raw);
}

}  // namespace engine
