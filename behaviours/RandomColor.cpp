/*
 * Draws one list entry at start and writes it to material slot 0.
 */
#include "behaviours/RandomColor.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Renderer.h"

void RandomColor::Start() {
    auto* renderer = GetComponent<engine::Renderer>();
    auto material = renderer ? renderer->material(0) : nullptr;
    // This check precedes the draw, so the indexing below never meets an empty list; that case
    // takes precedence in the message.
    if (colors.empty() || material == nullptr) {
        engine::LogWarning("behaviours", "RandomColor on '" + gameObject().name() + "': " +
                                             (colors.empty() ? "no colours to pick from" : "no material to colour"));
        return;
    }
    const int i = random().Range(0, static_cast<int>(colors.size()));
    material->color = colors[static_cast<size_t>(i)];
}
