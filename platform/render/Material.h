// Materials: a shader name, a base colour and smoothness, a main texture with its offset, and
// named float, int, colour and texture parameters that the game's shaders read
// ("_FillAmount", "_IsIron", "_hFoldVal", ...).
//
// A material is shared data (std::shared_ptr<Material>); a renderer hands out its own instance on
// first write (see MeshRenderer::material), so changing one garment never changes another.
// Reading a parameter that was never set gives 0 (or nothing for a texture) and logs nothing:
// shaders treat absent parameters as zero.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace engine {

class Material {
public:
    explicit Material(std::string shader = "Standard") : shader(std::move(shader)) {}

    std::string name;
    std::string shader;
    Color color = Color::White();  // the base colour
    float smoothness = 0.5f;
    std::shared_ptr<Texture> mainTexture;
    Vec2 mainTextureOffset{0.0f};

    void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
    float GetFloat(std::string_view name) const { return Find(floats_, name, 0.0f); }
    void SetInt(std::string_view name, int value) { ints_[std::string(name)] = value; }
    int GetInt(std::string_view name) const { return Find(ints_, name, 0); }
    void SetColor(std::string_view name, const Color& value) { colors_[std::string(name)] = value; }
    Color GetColor(std::string_view name) const { return Find(colors_, name, Color::Clear()); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> value) { textures_[std::string(name)] = std::move(value); }
    std::shared_ptr<Texture> GetTexture(std::string_view name) const { return Find(textures_, name, std::shared_ptr<Texture>()); }
    bool HasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }

    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, int, std::less<>>& ints() const { return ints_; }
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& textures() const { return textures_; }

    std::shared_ptr<Material> Instance() const { return std::make_shared<Material>(*this); }

private:
    template <class M, class V>
    static V Find(const M& map, std::string_view name, V fallback) {
        auto it = map.find(name);
        return it == map.end() ? fallback : it->second;
    }
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

}  // namespace engine
