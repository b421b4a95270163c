/*
 * Filters a mesh's triangle list against a collider's world box. Update calls Cut on the key
 * press, Cut checks that it has a filter and a collider, and TrianglesOutside flags the vertices
 * inside the box and copies the triangles that have no flagged corner.
 */
#include "behaviours/DeleteVertices.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderers.h"

std::vector<uint32_t> DeleteVertices::TrianglesOutside(const engine::Mesh& mesh, const engine::Mat4& placement,
                                                       const engine::Bounds& box) {
    // One flag per vertex, so a corner shared by several triangles is placed and tested once.
    std::vector<bool> inside(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
        inside[i] = box.Contains(engine::Vec3(placement * engine::Vec4(mesh.vertices[i], 1.0f)));
    std::vector<uint32_t> kept;
    kept.reserve(mesh.triangles.size());
    // An incomplete last triple is left out: 7 indices give the triangles at 0 and 3.
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const uint32_t a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        // An index past the vertices belongs to no place: such a triangle cannot be kept.
        if (a >= inside.size() || b >= inside.size() || c >= inside.size()) continue;
        // Only corners count, so a large triangle that crosses the box with its corners outside
        // stays.
        if (inside[a] || inside[b] || inside[c]) continue;
        kept.insert(kept.end(), {a, b, c});
    }
    return kept;
}

void DeleteVertices::Cut() {
    auto* filter = GetComponent<engine::MeshFilter>();
    engine::Collider* cutter = col.Get();
    if (filter == nullptr || cutter == nullptr) {
        if (!warned_)
            engine::LogWarning("behaviours", "DeleteVertices on '" + gameObject().name() + "': needs " +
                                                 (filter ? "a collider" : "a mesh filter") + " to cut with");
        warned_ = true;
        return;
    }
    heightCutOff = heightReferenceObject ? heightReferenceObject->transform().position().y : heightReferenceFloat;
    auto mesh = filter->mesh();
    mesh->triangles = TrianglesOutside(*mesh, transform().LocalToWorld(), cutter->bounds());
    mesh->MarkChanged();
}

void DeleteVertices::Update() {
    if (input().KeyDown(engine::Key::A)) Cut();
}
