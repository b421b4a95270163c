/*
 * Assigns a fresh offset to each material slot: 0.02 s with `scrollX` 5 gives 0.1 on x.
 */
#include "behaviours/TextureOffsetter.h"

#include "platform/core/Time.h"
#include "platform/render/Renderer.h"

void TextureOffsetter::Update() {
    auto* renderer = GetComponent<engine::Renderer>();
    if (renderer == nullptr) return;
    const float dt = time().deltaTime;
    for (size_t i = 0; i < renderer->materialCount(); ++i)
        if (auto material = renderer->material(i)) material->mainTextureOffset = {dt * scrollX, dt * scrollY};
}
