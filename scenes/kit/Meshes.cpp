/*
 * Attaches meshes to objects: MeshObject places a new object through PlacedObject, then AddMesh
 * gives it the filter that holds the mesh and the renderer that holds the materials.
 */
#include "scenes/kit/Meshes.h"

#include "scenes/kit/Placement.h"

namespace kit {

engine::MeshRenderer& AddMesh(engine::SceneObject& object, std::shared_ptr<engine::Mesh> mesh, MaterialList materials) {
    object.AddComponent<engine::MeshFilter>().sharedMesh = std::move(mesh);
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.sharedMaterials = std::move(materials);
    return renderer;
}

engine::SceneObject& MeshObject(engine::Scene& scene, engine::SceneObject* parent, const std::string& name,
                                std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                                const engine::Vec3& position, const engine::Vec3& euler, const engine::Vec3& scale) {
    auto& object = PlacedObject(scene, parent, name, position, euler, scale);
    // The braces make a list of one, so a null material becomes a single null entry, not an empty
    // list.
    AddMesh(object, std::move(mesh), {std::move(material)});
    return object;
}

}  // namespace kit
