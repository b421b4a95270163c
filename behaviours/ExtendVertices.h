// Thickens the seams of its object's mesh before the first frame: every triangle whose first
// vertex lies exactly on local x = 5 or local z = 5 is added to the triangle list a second time
// (and that vertex written to the log), so the edge rows of a 10 x 10 tile are drawn twice.
// The filter's own copy of the mesh is changed; no mesh filter logs once.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/scene/SceneObject.h"

class ExtendVertices final : public engine::Behaviour {
    ENGINE_COMPONENT(ExtendVertices)
public:
    void Start() override;

    static constexpr float kEdge = 5.0f;

    // The triangle list with every edge triangle appended again, in order.
    static std::vector<uint32_t> Extended(const engine::Mesh& mesh, int* duplicated = nullptr);
};
