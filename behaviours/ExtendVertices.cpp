/*
 * Repeats edge triangles in a mesh's index list without adding vertices; Start runs Extended over
 * the filter's mesh and stores the result back.
 */
#include "behaviours/ExtendVertices.h"

#include <sstream>

#include "platform/core/Log.h"
#include "platform/render/MeshRenderers.h"

std::vector<uint32_t> ExtendVertices::Extended(const engine::Mesh& mesh, int* duplicated) {
    // The loop reads `mesh.triangles` and appends to this copy, so added triangles are not
    // examined again.
    std::vector<uint32_t> out = mesh.triangles;
    int count = 0;
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const uint32_t first = mesh.triangles[t];
        if (first >= mesh.vertices.size()) continue;
        const engine::Vec3 v = mesh.vertices[first];
        // The comparison is exact and looks at the first corner alone: x = 5 matches, while 4.999
        // or -5 does not.
        if (v.x != kEdge && v.z != kEdge) continue;
        std::ostringstream line;
        line << "edge vertex (" << v.x << ", " << v.y << ", " << v.z << ")";
        engine::LogInfo("behaviours", line.str());
        out.insert(out.end(), mesh.triangles.begin() + static_cast<std::ptrdiff_t>(t),
                   mesh.triangles.begin() + static_cast<std::ptrdiff_t>(t + 3));
        ++count;
    }
    if (duplicated) *duplicated = count;
    return out;
}

void ExtendVertices::Start() {
    auto* filter = GetComponent<engine::MeshFilter>();
    if (filter == nullptr) {
        engine::LogWarning("behaviours", "ExtendVertices on '" + gameObject().name() + "': no mesh filter to extend");
        return;
    }
    auto mesh = filter->mesh();
    mesh->triangles = Extended(*mesh);
    mesh->MarkChanged();
}
