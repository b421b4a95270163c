/*
 * Computes bounds and smooth normals for meshes and builds simple shapes. Plane, Box and Sphere
 * fill the arrays directly and finish with RecalculateBounds, since the stored box does not follow
 * edits to the vertices. With positive sizes, all three wind their triangles so that (b - a) x (c
 * - a) points out of the front, the rule RecalculateNormals also uses.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool Bounds::Contains(const Vec3& p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// Grows the box as it stands: a default Bounds is a point at the origin, so the result then
// includes the origin as well.
void Bounds::Encapsulate(const Vec3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from the first vertex rather than zero keeps the origin out of the box of a mesh
    // that lies away from it.
    Vec3 lo = vertices[0], hi = vertices[0];
    for (const Vec3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3(0.0f));
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Left-handed, clockwise when seen from the front: the normal is (b - a) x (c - a).
        Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // large triangles weigh more in a shared vertex's normal.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) {
        float len = glm::length(n);
        // A vertex that no valid triangle uses, or whose normals cancel out, gets +y instead of a
        // division by zero.
        n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
    }
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int columns, int rows) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Plane";
    // At least one cell each way, as both counts are divisors below.
    columns = std::max(1, columns);
    rows = std::max(1, rows);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            float u = static_cast<float>(c) / columns, v = static_cast<float>(r) / rows;
            mesh->vertices.push_back({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth});
            mesh->uvs.push_back({u, v});
            mesh->normals.push_back({0, 1, 0});
        }
    // A row holds columns + 1 vertices: with 2 columns, index(1, 0) is 3.
    auto index = [columns](int r, int c) { return static_cast<uint32_t>(r * (columns + 1) + c); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Clockwise seen from +y.
            mesh->triangles.insert(mesh->triangles.end(), {index(r, c), index(r + 1, c), index(r + 1, c + 1),
                                                           index(r, c), index(r + 1, c + 1), index(r, c + 1)});
        }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Box(const Vec3& size) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Box";
    const Vec3 h = size * 0.5f;
    // Each face: a normal and two axes that span it, so that (right x up) points along the normal.
    const Vec3 faces[6][3] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                              {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                              {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    for (const auto& f : faces) {
        auto base = static_cast<uint32_t>(mesh->vertices.size());
        for (int i = 0; i < 4; ++i) {
            // Corners run (-,-), (+,-), (+,+), (-,+) along the face's two axes, so both triangles
            // below face along its normal. Faces share no vertices, which keeps the edges hard.
            float su = (i == 1 || i == 2) ? 1.0f : -1.0f, sv = (i >= 2) ? 1.0f : -1.0f;
            mesh->vertices.push_back((f[0] + f[1] * su + f[2] * sv) * h);
            mesh->normals.push_back(f[0]);
            mesh->uvs.push_back({(su + 1) * 0.5f, (sv + 1) * 0.5f});
        }
        mesh->triangles.insert(mesh->triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Sphere";
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    for (int r = 0; r <= rings; ++r) {
        float v = static_cast<float>(r) / rings, theta = v * kPi;
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments, phi = u * 2.0f * kPi;
            // Ring 0 is the bottom pole and the last ring the top. The last column repeats the
            // first one's positions with u = 1 instead of 0, so the texture does not run backwards
            // across the seam.
            Vec3 n{std::sin(theta) * std::cos(phi), -std::cos(theta), std::sin(theta) * std::sin(phi)};
            mesh->vertices.push_back(n * radius);
            mesh->normals.push_back(n);
            mesh->uvs.push_back({u, v});
        }
    }
    auto index = [segments](int r, int s) { return static_cast<uint32_t>(r * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
            mesh->triangles.insert(mesh->triangles.end(), {index(r, s), index(r + 1, s), index(r + 1, s + 1),
                                                           index(r, s), index(r + 1, s + 1), index(r, s + 1)});
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace engine
