/*
 * Makes a new material on each call, so recolouring one leaves the others alone; sharing means
 * passing the same pointer around.
 */
#include "scenes/kit/Materials.h"

namespace kit {

std::shared_ptr<engine::Material> MakeMaterial(const std::string& name, engine::Color color, float smoothness,
                                               const char* shader) {
    auto m = std::make_shared<engine::Material>(shader);
    m->name = name;
    m->color = color;
    m->smoothness = smoothness;
    return m;
}

// Goes through MakeMaterial with smoothness 0 and the unlit shader.
std::shared_ptr<engine::Material> Unlit(const std::string& name, engine::Color color) {
    return MakeMaterial(name, color, 0.0f, kUnlitShader);
}

}  // namespace kit
