/*
 * Spawns randomly offset copies of a template in a cube around its placement, checking count,
 * template and gap first.
 */
#include "dyeshop/DI_SparkleSpawner.h"

#include <cmath>

#include "platform/core/Log.h"

void DI_SparkleSpawner::spawnParticles() {
    // A count of zero or less asks for nothing, so it returns before the missing-template warning.
    if (count <= 0) return;
    if (!particle) {
        engine::LogWarning("sparkles", "'" + gameObject().name() + "' has no sparkle to copy; it spawns nothing");
        return;
    }
    float spread = gap;
    if (!std::isfinite(spread)) {
        engine::LogWarning("sparkles", "'" + gameObject().name() + "': the gap is not a number; the sparkles spawn without a spread");
        spread = 0.0f;
    }
    // A gap of -0.2 spreads like 0.2, which keeps the bounds passed to Range in ascending order.
    spread = std::fabs(spread);
    for (int i = 0; i < count; ++i) {
        engine::SceneObject& copy = scene()->Instantiate(*particle, &gameObject());
        // The copy keeps the template's placement as its local one under the spawner.
        engine::Transform& t = copy.transform();
        const float a = random().Range(-spread, spread);
        const float b = random().Range(-spread, spread);
        const float c = random().Range(-spread, spread);
        t.set_localPosition(t.localPosition() + engine::Vec3(a, b, c));
    }
}
