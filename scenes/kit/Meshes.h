// Meshes on objects: a filter and a renderer with its materials in one call, or a whole placed
// mesh object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderers.h"

namespace kit {

using MaterialList = std::vector<std::shared_ptr<engine::Material>>;

// Gives `object` a mesh filter sharing `mesh` and a mesh renderer with `materials`.
engine::MeshRenderer& AddMesh(engine::SceneObject& object, std::shared_ptr<engine::Mesh> mesh, MaterialList materials);

// A new object under `parent`, placed, showing `mesh` in `material`.
engine::SceneObject& MeshObject(engine::Scene& scene, engine::SceneObject* parent, const std::string& name,
                                std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                                const engine::Vec3& position, const engine::Vec3& euler = engine::Vec3(0.0f),
                                const engine::Vec3& scale = engine::Vec3(1.0f));

}  // namespace kit
