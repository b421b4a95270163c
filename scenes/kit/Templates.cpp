/*
 * Copies a scene object's tree before destroying the original, then returns the copy.
 */
#include "scenes/kit/Templates.h"

namespace kit {

std::shared_ptr<engine::SceneObject> TemplateOf(engine::Scene& scene, engine::SceneObject& object) {
    auto copy = object.CloneTree();
    scene.DestroyImmediate(object);
    return copy;
}

}  // namespace kit
