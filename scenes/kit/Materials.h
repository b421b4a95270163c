// Materials for scene builders. A material names its shader; every builder makes its materials
// here so a shader's name and the defaults are written once.
#pragma once

#include <memory>
#include <string>

#include "platform/render/Material.h"

namespace kit {

inline constexpr const char* kLitShader = "Standard";
inline constexpr const char* kUnlitShader = "Unlit";

// A material of `shader` with the base colour and smoothness given (0 matt, 1 glossy).
std::shared_ptr<engine::Material> MakeMaterial(const std::string& name, engine::Color color, float smoothness = 0.3f,
                                               const char* shader = kLitShader);

// An unlit material (particles, glows, markers): it shows its colour whatever the light.
std::shared_ptr<engine::Material> Unlit(const std::string& name, engine::Color color = engine::Color::White());

}  // namespace kit
