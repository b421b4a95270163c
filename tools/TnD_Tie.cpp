/*
 * Finds nearest vertices by a linear scan in the tie's own space, bringing the world point into
 * that space first. One query scans the mesh, the other the separate `vertices` list, so an index
 * from one need not fit the other.
 */
#include "tools/TnD_Tie.h"

#include <glm/geometric.hpp>
#include <limits>

#include "platform/render/Mesh.h"

namespace {

size_t Nearest(const std::vector<engine::Vec3>& points, const engine::Vec3& to) {
    size_t best = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < points.size(); ++i) {
        const engine::Vec3 d = points[i] - to;
        // Squared distance orders points as true distance does, without a root.
        const float distance = glm::dot(d, d);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

engine::Vec3 TnD_Tie::NearestVertexTo(const engine::Vec3& point) const {
    if (!mesh || mesh->vertices.empty()) return transform().position();
    const engine::Vec3 local = transform().InverseTransformPoint(point);
    return transform().TransformPoint(mesh->vertices[Nearest(mesh->vertices, local)]);
}

size_t TnD_Tie::NearestVertexIndex(const engine::Vec3& point) const {
    return Nearest(vertices, transform().InverseTransformPoint(point));
}
