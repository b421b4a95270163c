// What every renderer has: an enabled flag and its materials.
//
// `sharedMaterials` are the materials as the scene set them, possibly shared with other
// renderers. `material(i)` gives this renderer's own instance of material i, made on first use,
// so a write never reaches another renderer; it is what game code changes ("the garment's
// material"). A copy of a renderer (template spawn) starts with the shared materials again, so
// copies never share an instance.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace engine {

class Renderer : public Component {
public:
    Renderer() = default;
    Renderer(const Renderer& other)
        : Component(other), enabled(other.enabled), sharedMaterials(other.sharedMaterials) {}

    bool enabled = true;
    std::vector<std::shared_ptr<Material>> sharedMaterials;

    // This renderer's own instance of material `index` (null if there is no such material).
    std::shared_ptr<Material> material(size_t index = 0) {
        if (index >= sharedMaterials.size() || !sharedMaterials[index]) return nullptr;
        if (instanced_.size() < sharedMaterials.size()) instanced_.resize(sharedMaterials.size(), false);
        if (!instanced_[index]) {
            sharedMaterials[index] = sharedMaterials[index]->Instance();
            instanced_[index] = true;
        }
        return sharedMaterials[index];
    }
    size_t materialCount() const { return sharedMaterials.size(); }

private:
    std::vector<bool> instanced_;
};

}  // namespace engine
