/*
 * Builds a one-shot particle burst as a template; the given seconds scale both how long its
 * particles live and how long the object holding them lasts.
 */
#include "scenes/shop/Puffs.h"

#include "scenes/kit/Kit.h"
#include "shell/PopupLifetime.h"

namespace shop {

std::shared_ptr<engine::SceneObject> Puff(const std::string& name, const engine::Color& color, int particles,
                                          float size, float seconds) {
    auto puff = engine::MakeTemplate(name);
    // With a rate of zero, the burst at time 0 is the only source of particles. For seconds = 2
    // they live 0.8 to 1.6, so the last one has faded before the lifetime set below runs out.
    kit::AddEmitter(*puff, {.color = color,
                            .material = kit::Unlit(name),
                            .playOnAwake = true,
                            .looping = false,
                            .duration = 0.3f,
                            .lifetime = {0.4f * seconds, 0.8f * seconds},
                            .speed = {0.4f, 1.4f},
                            .size = {0.6f * size, size},
                            .rate = 0.0f,
                            .bursts = {{0.0f, particles}},
                            .shape = engine::ParticleShapeType::Sphere,
                            .radius = 0.2f,
                            .fade = true,
                            .fadeTo = kit::kFadeToClear,
                            .grow = true,
                            .growFrom = 1.0f,
                            .growTo = 2.2f});
    puff->AddComponent<PopupLifetime>().seconds = seconds;
    return puff;
}

}  // namespace shop
