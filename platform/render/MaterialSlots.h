// Materials for drawing components that are behaviours rather than renderers (trails, particle
// systems), with the same rules as Renderer: `sharedMaterials` as the scene set them, possibly
// shared; `material(i)` this component's own instance of slot i, made on first use. A copy starts
// from the shared materials again and makes its own instances when asked.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/Material.h"

namespace engine {

class MaterialSlots {
public:
    MaterialSlots() = default;
    MaterialSlots(const MaterialSlots& other) : sharedMaterials(other.sharedMaterials) {}
    MaterialSlots& operator=(const MaterialSlots&) = delete;

    std::vector<std::shared_ptr<Material>> sharedMaterials;

    // This component's own instance of material `index` (null if there is no such material).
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
