/*
 * Turns frame time into whole alpha steps and takes them off every covered texel of one layer,
 * writing the pixels directly. The texture version remembered after each pass lets Update skip the
 * scan while a bare layer stays unchanged.
 */
#include "platform/packages/paint/PaintFade.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/packages/paint/PaintableMesh.h"
#include "platform/scene/SceneObject.h"

namespace engine {

void PaintFade::Update() {
    auto* paintable = GetComponent<PaintableMesh>();
    PaintLayer* faded = paintable != nullptr && layer >= 0 && static_cast<size_t>(layer) < paintable->layerCount()
                            ? paintable->layer(layer)
                            : nullptr;
    if (faded == nullptr || !faded->texture()) {
        if (!warned_) LogWarning("paint", "'" + gameObject().name() + "': no paint layer " + std::to_string(layer) + " to fade");
        warned_ = true;
        return;
    }
    // At 0.25 per second and a 0.01 s frame this adds 0.6375: the first frame takes no step, the
    // second reaches 1.275, takes 1 and keeps 0.275.
    carry_ += std::max(perSecond, 0.0f) * time().deltaTime * 255.0f;
    const float whole = std::floor(carry_);
    carry_ -= whole;
    Texture& texture = *faded->texture();
    if (whole < 1.0f || (bare_ && texture.version() == seenVersion_)) return;
    const int step = static_cast<int>(std::min(whole, 255.0f));
    bool changed = false, left = false;
    Rgba8* texel = texture.data();
    for (size_t i = 0, n = static_cast<size_t>(texture.width()) * texture.height(); i < n; ++i, ++texel) {
        if (texel->a == 0) continue;
        texel->a = static_cast<uint8_t>(std::max(0, texel->a - step));
        changed = true;
        left = left || texel->a > 0;
    }
    if (changed) texture.MarkChanged();
    // Read after MarkChanged, so the fade's own write is not mistaken for new paint.
    seenVersion_ = texture.version();
    bare_ = !left;
}

}  // namespace engine
