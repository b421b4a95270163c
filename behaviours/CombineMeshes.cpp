/*
 * Bakes two source meshes into one vertex and index list. Start passes the sources and the
 * object's matrix to Combine, which settles what optional arrays the result carries and then runs
 * Append once per source, so the second source's data follows the first's.
 */
#include "behaviours/CombineMeshes.h"

#include "platform/core/Log.h"
#include "platform/render/MeshRenderers.h"

using engine::Mesh;

namespace {

void Append(Mesh& out, const Mesh& part, const engine::Mat4& placement, bool withColors, bool withUvs) {
    // Taken before any vertex is pushed: with 24 vertices already in `out`, the part's index 3
    // becomes 27.
    const auto base = static_cast<uint32_t>(out.vertices.size());
    // The inverse transpose keeps normals perpendicular to their surfaces under uneven scale; it
    // needs an invertible placement.
    const glm::mat3 turn = glm::mat3(glm::transpose(glm::inverse(placement)));
    for (size_t i = 0; i < part.vertices.size(); ++i) {
        out.vertices.push_back(engine::Vec3(placement * engine::Vec4(part.vertices[i], 1.0f)));
        // A part's normals are copied whole or not at all; a part without them leaves the total
        // short, which Combine notices by comparing counts.
        if (part.normals.size() == part.vertices.size())
            out.normals.push_back(glm::normalize(turn * part.normals[i]));
        if (withColors) out.colors.push_back(i < part.colors.size() ? part.colors[i] : engine::Color::White());
        if (withUvs) out.uvs.push_back(i < part.uvs.size() ? part.uvs[i] : engine::Vec2(0.0f));
    }
    for (uint32_t index : part.triangles) out.triangles.push_back(base + index);
}

}  // namespace

std::shared_ptr<Mesh> CombineMeshes::Combine(const Mesh* first, const Mesh* second, const engine::Mat4& placement) {
    static const Mesh kEmpty;
    const Mesh& a = first ? *first : kEmpty;
    const Mesh& b = second ? *second : kEmpty;
    auto out = std::make_shared<Mesh>();
    out->name = "Combined";
    // Settled over both sources before either is appended, because Append pads whichever one lacks
    // the array.
    const bool withColors = !a.colors.empty() || !b.colors.empty();
    const bool withUvs = !a.uvs.empty() || !b.uvs.empty();
    Append(*out, a, placement, withColors, withUvs);
    Append(*out, b, placement, withColors, withUvs);
    // Normals only when every vertex has one; a half-filled array would break the mesh.
    if (out->normals.size() != out->vertices.size()) out->RecalculateNormals();
    out->RecalculateBounds();
    return out;
}

void CombineMeshes::Start() {
    auto* filter = GetComponent<engine::MeshFilter>();
    if (filter == nullptr) {
        engine::LogWarning("behaviours", "CombineMeshes on '" + gameObject().name() + "': no mesh filter to fill");
        return;
    }
    filter->set_mesh(Combine(Mesh1.get(), Mesh2.get(), transform().LocalToWorld()));
}
