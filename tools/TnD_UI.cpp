/*
 * Turns a fabric position into a slider value, leaving the slider untouched when the position's
 * height is not finite.
 */
#include "tools/TnD_UI.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"

void TnD_UI::UpdateFabricMeter(const engine::Vec3& pos) {
    if (!fabricMeter) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            engine::LogWarning("tie-dye", "the fabric meter has no slider; nothing shows the depth");
        }
        return;
    }
    if (!std::isfinite(pos.y)) {
        engine::LogWarning("tie-dye", "the fabric meter was given a position that is not a number; it stays as it was");
        return;
    }
    // The sign is dropped: heights of -4 and 4 both give 0.4, and 25 is cut to 1.
    fabricMeter->set_value(engine::Clamp(std::fabs(pos.y) / kFullDepth, 0.0f, 1.0f));
}
