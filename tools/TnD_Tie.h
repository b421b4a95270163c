// A tie of a tie-dye piece (a string or band bound round the cloth): its mesh, and the queries
// that find the vertex of the tie nearest to a point.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/Engine.h"

namespace engine {
class Mesh;
}

class TnD_Tie final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_Tie)
public:
    std::shared_ptr<engine::Mesh> mesh;
    std::vector<engine::Vec3> vertices;
    std::vector<engine::Color> colors;

    // The vertex of `mesh` nearest to the world point `point` (the first on ties), in world
    // space; the tie's own position when the mesh has no vertices.
    engine::Vec3 NearestVertexTo(const engine::Vec3& point) const;
    // The same search over `vertices` (in the tie's space): the index of the nearest (the first on
    // ties; 0 when empty).
    size_t NearestVertexIndex(const engine::Vec3& point) const;
};
