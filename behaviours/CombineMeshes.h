// Makes one mesh of two before the first frame: `Mesh1` and `Mesh2`, each placed by this
// object's local-to-world matrix (positions by the whole matrix, normals by its rotation), one
// after the other with their triangles renumbered, become the mesh of the object's mesh filter.
// Colours and texture coordinates are kept where a source has them (white and zero where it has
// not, so the arrays stay as long as the vertices).
//
// The combined mesh is in world space and the filter draws it with the object's placement again,
// so the object normally stands at the origin unturned and unscaled. A missing source counts as
// an empty mesh; no mesh filter logs once and changes nothing.
#pragma once

#include <memory>

#include "platform/render/Mesh.h"
#include "platform/scene/SceneObject.h"

class CombineMeshes final : public engine::Behaviour {
    ENGINE_COMPONENT(CombineMeshes)
public:
    std::shared_ptr<engine::Mesh> Mesh1;
    std::shared_ptr<engine::Mesh> Mesh2;

    void Start() override;

    // The two meshes placed by `placement` and joined.
    static std::shared_ptr<engine::Mesh> Combine(const engine::Mesh* first, const engine::Mesh* second,
                                                 const engine::Mat4& placement);
};
