// Bullet shapes from collider descriptions, with the object's world scale baked in.
#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include "platform/core/Log.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace engine::detail {
namespace {

// Turns a collider's description into a Bullet shape whose dimensions already include the object's
// world scale. BuildShape measures scale and centre, then picks a box, sphere, capsule or mesh;
// meshes go on to BuildMeshShape, which makes either a convex hull or a triangle mesh from a baked
// copy of the geometry. The record owns the results, and its shape stays null when a mesh has
// nothing to build from. A collider must be unplaced before its shape is rebuilt, because the old
// shape is destroyed first.
constexpr float kSmallest = 1e-4f;  // no shape dimension goes below this
constexpr size_t kHullPointLimit = 100;  // larger point sets are reduced to their hull's vertices
// Bullet adds a convex hull's margin outside its points, so a larger value makes hulls visibly
// float above what they rest on.
constexpr float kHullMargin = 0.01f;

std::string NameOf(const Collider& c) { return "'" + c.gameObject().name() + "'"; }

float MaxOf(const Vec3& v) { return std::max({v.x, v.y, v.z}); }

// Bullet wants half extents: a size of 2 under a scale of 3 gives 3. The scale must come in
// without signs. A half thickness of 0.02 gets a margin of 0.01 instead of 0.04.
std::unique_ptr<btCollisionShape> BoxShape(const ShapeDesc& d, const Vec3& s) {
    Vec3 half = glm::max(glm::abs(d.size) * s * 0.5f, Vec3(kSmallest));
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet keeps the margin inside the box; a box thinner than the default margin needs less.
    box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
    return box;
}

// Expects a direction of 0, 1 or 2 for x, y or z. The larger scale across the axis widens the
// radius. The description's height includes the caps while Bullet's does not: radius 0.5 and
// height 2 leave a cylinder of 1, and a height below twice the radius leaves a sphere.
std::unique_ptr<btCollisionShape> CapsuleShape(const ShapeDesc& d, const Vec3& s) {
    const int axis = d.direction;
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float radius = std::max(std::fabs(d.radius) * across, kSmallest);
    const float height = std::fabs(d.height) * s[axis];
    const float cylinder = std::max(0.0f, height - 2.0f * radius);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    return std::make_unique<btCapsuleShape>(radius, cylinder);
}

// Needs at least one vertex, since it takes the address of the first point; BuildMeshShape returns
// before this on an empty mesh. Bullet copies the points, so the local vectors may go afterwards.
std::unique_ptr<btCollisionShape> HullShape(const std::vector<Vec3>& vertices, const Vec3& scale) {
    std::vector<btVector3> points;
    points.reserve(vertices.size());
    for (const Vec3& v : vertices) points.push_back(ToBt(v * scale));
    auto hull = std::make_unique<btConvexHullShape>(&points[0].x(), static_cast<int>(points.size()), sizeof(btVector3));
    if (points.size() > kHullPointLimit) {
        // Support queries walk every point: keep only the hull's own vertices.
        btShapeHull reduced(hull.get());
        // Fewer than four vertices enclose no volume, so in that case the full point set stays.
        if (reduced.buildHull(0.0f) && reduced.numVertices() >= 4)
            hull = std::make_unique<btConvexHullShape>(&reduced.getVertexPointer()->x(), reduced.numVertices(),
                                                       sizeof(btVector3));
    }
    // Set last because the reduced hull is a new shape with Bullet's default margin.
    hull->setMargin(kHullMargin);
    return hull;
}

}  // namespace

void BulletWorld::BuildShape(ColliderRecord& c, bool convex) {
    // Whatever used the old shape (an object, a compound) has been unplaced by now.
    c.shapeDirty = false;
    // The shape goes before the triangle data, as a triangle mesh shape points into it.
    c.shape.reset();
    c.triangles.reset();
    c.builtConvex = false;
    const ShapeDesc d = c.collider->Describe();
    c.scale = WorldScale(c.collider->gameObject());
    // The centre keeps the signs of the scale while the dimensions use absolute values: a centre
    // of x = 1 under a scale of -2 moves to -2, but a box stays a box.
    c.center = d.center * c.scale;
    const Vec3 s = glm::abs(c.scale);
    switch (d.kind) {
        case ShapeDesc::Kind::Box:
            c.shape = BoxShape(d, s);
            break;
        case ShapeDesc::Kind::Sphere:
            // A sphere cannot be stretched, so the largest axis wins: radius 0.5 under scale (1,
            // 3, 2) gives 1.5.
            c.shape = std::make_unique<btSphereShape>(std::max(std::fabs(d.radius) * MaxOf(s), kSmallest));
            break;
        case ShapeDesc::Kind::Capsule:
            c.shape = CapsuleShape(d, s);
            break;
        case ShapeDesc::Kind::Mesh:
            BuildMeshShape(c, d, convex || d.convex);
            break;
    }
    if (c.shape) c.shape->setUserIndex(static_cast<int>(c.id));
}

// Copies the mesh again only when asked to by rebake or when the collider has another mesh, so a
// change of scale reuses the baked geometry.
void BulletWorld::BuildMeshShape(ColliderRecord& c, const ShapeDesc& d, bool hull) {
    if (c.rebake || c.mesh != d.mesh) {
        BakeMesh(c, d.mesh);
        if (c.meshVertices.empty())
            LogWarning("physics", "the MeshCollider on " + NameOf(*c.collider) + " has no mesh: it is left out of the world");
    }
    if (c.meshVertices.empty()) return;
    if (hull) {
        if (!d.convex && !c.warnedConvex) {
            LogWarning("physics", "the MeshCollider on " + NameOf(*c.collider) +
                                      " is not convex: a trigger or a dynamic body uses its convex hull");
            c.warnedConvex = true;
        }
        c.shape = HullShape(c.meshVertices, c.scale);
        c.builtConvex = true;
        return;
    }
    auto data = std::make_unique<TriangleData>();
    const size_t count = c.meshVertices.size();
    for (const Vec3& v : c.meshVertices) {
        Vec3 p = v * c.scale;
        data->vertices.insert(data->vertices.end(), {p.x, p.y, p.z});
    }
    // A mirroring scale turns the triangles over; swap two corners to keep their fronts outward.
    const bool mirrored = c.scale.x * c.scale.y * c.scale.z < 0.0f;
    bool skipped = false;
    const auto& t = c.meshTriangles;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        if (t[i] >= count || t[i + 1] >= count || t[i + 2] >= count) {
            skipped = true;
            continue;
        }
        const int a = static_cast<int>(t[i]), b = static_cast<int>(t[i + 1]), e = static_cast<int>(t[i + 2]);
        data->indices.insert(data->indices.end(), {a, mirrored ? e : b, mirrored ? b : e});
        // Remembers where each kept triangle came from. If source triangle 1 is skipped, Bullet's
        // triangle 1 maps to source triangle 2.
        data->sourceTriangle.push_back(static_cast<int>(i / 3));
    }
    if (skipped)
        LogWarning("physics", "the mesh of the MeshCollider on " + NameOf(*c.collider) +
                                  " has triangles with vertex indices out of range: they are left out");
    if (data->indices.empty()) {
        LogWarning("physics", "the mesh of the MeshCollider on " + NameOf(*c.collider) +
                                  " has no triangles: it is left out of the world");
        return;
    }
    // Bullet keeps these pointers and does not copy the arrays, so neither vector may grow or go
    // away while the shape lives.
    data->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(data->sourceTriangle.size()), data->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(count), data->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    c.shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
    // Moving the pointer leaves the TriangleData at its address, so the shape's references still
    // hold.
    c.triangles = std::move(data);
}

// The geometry the shape is built from, copied once: later changes to the mesh do not reach it.
void BulletWorld::BakeMesh(ColliderRecord& c, const std::shared_ptr<Mesh>& mesh) {
    c.rebake = false;
    // The mesh itself is kept as well, for the uvs that FillMeshHit reads and to notice a
    // different mesh later.
    c.mesh = mesh;
    if (mesh) {
        c.meshVertices = mesh->vertices;
        c.meshTriangles = mesh->triangles;
    } else {
        // Empty vectors tell BuildMeshShape that there is nothing to build; old geometry left here
        // would be used again.
        c.meshVertices.clear();
        c.meshTriangles.clear();
    }
}

}  // namespace engine::detail
