// Cuts a hole in its object's mesh with a collider, at key A: every triangle with a vertex inside
// the world box around `col` (each vertex placed in the world by the object's placement) is
// dropped; the vertices, texture coordinates and normals stay as they are, so only the triangle
// list shrinks. `heightCutOff` records the height of `heightReferenceObject`, or
// `heightReferenceFloat` when there is none; it and `errorAdjustment` cut nothing themselves.
//
// The cut works on the filter's own copy of the mesh. Without a collider or a mesh it logs once
// and cuts nothing.
#pragma once

#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"
#include "platform/scene/SceneObject.h"

class DeleteVertices final : public engine::Behaviour {
    ENGINE_COMPONENT(DeleteVertices)
public:
    engine::Handle<engine::SceneObject> heightReferenceObject;
    float heightReferenceFloat = 0.0f;
    float heightCutOff = 0.0f;
    float errorAdjustment = 0.0f;
    engine::Handle<engine::Collider> col;

    void Update() override;
    void Cut();

    // The triangles of `mesh` none of whose vertices, placed by `placement`, lies inside `box`.
    static std::vector<uint32_t> TrianglesOutside(const engine::Mesh& mesh, const engine::Mat4& placement,
                                                  const engine::Bounds& box);

private:
    bool warned_ = false;
};
