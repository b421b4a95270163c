/*
 * Creates objects and sets their transforms in the parent's frame; PlacedObject creates one and
 * hands it to Place, which returns the same object for chaining.
 */
#include "scenes/kit/Placement.h"

namespace kit {

engine::SceneObject& Place(engine::SceneObject& object, const engine::Vec3& position, const engine::Vec3& euler,
                           const engine::Vec3& scale) {
    object.transform().set_localPosition(position);
    object.transform().set_localEulerAngles(euler);
    object.transform().set_localScale(scale);
    return object;
}

// Changes the position only, keeping rotation and scale, whereas Place overwrites all three.
engine::SceneObject& At(engine::SceneObject& object, const engine::Vec3& position) {
    object.transform().set_localPosition(position);
    return object;
}

engine::SceneObject& PlacedObject(engine::Scene& scene, engine::SceneObject* parent, const std::string& name,
                                  const engine::Vec3& position, const engine::Vec3& euler, const engine::Vec3& scale) {
    return Place(scene.CreateObject(name, parent), position, euler, scale);
}

}  // namespace kit
