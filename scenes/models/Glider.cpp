/*
 * Builds each model by filling a fresh local MeshBuilder with shapes and returning what its Build
 * hands over, so calls share nothing but the constant colours. Boxy parts are chamfered boxes,
 * round ones are outlines spun by Lathe, and rods and rings are tubes along a path. Pieces that
 * take a length start at z = 0 and run towards +z, and tiled ones fit a whole number of tiles to
 * the requested size, so the tile size gives way and not the total.
 */
#include "scenes/models/Glider.h"

#include <cmath>

#include "scenes/models/MeshBuilder.h"

namespace models {

namespace {

constexpr Color kSkin{0.98f, 0.8f, 0.65f, 1};
constexpr Color kShirt{0.2f, 0.55f, 0.95f, 1};
constexpr Color kShorts{0.15f, 0.17f, 0.3f, 1};
constexpr Color kShoe{0.95f, 0.95f, 0.95f, 1};

std::shared_ptr<engine::Mesh> Box(const Vec3& centre, const Vec3& size, float bevel, const Color& color, const char* name) {
    MeshBuilder b;
    b.ChamferBox(centre, size, bevel, color);
    return b.Build(name);
}

}  // namespace

std::shared_ptr<engine::Mesh> RunnerHips() { return Box({0, 0, 0}, {0.5f, 0.3f, 0.3f}, 0.05f, kShorts, "RunnerHips"); }

// The neck spans y 0.58 to 0.66, so its lower end is sunk 0.02 into the torso, whose top is at
// 0.6, and no gap shows.
std::shared_ptr<engine::Mesh> RunnerChest() {
    MeshBuilder b;
    b.ChamferBox({0, 0.3f, 0}, {0.6f, 0.6f, 0.32f}, 0.08f, kShirt);
    b.ChamferBox({0, 0.62f, 0}, {0.14f, 0.08f, 0.14f}, 0.02f, kSkin);  // the neck
    return b.Build("RunnerChest");
}

// The arc runs from the bottom pole (y = 0) to the top one (y = 0.5), which rests the ball on its
// pivot. The eyes sit at z = 0.23, making +z the face; the hair is shifted towards -z and ends at
// z = 0.16, clear of them.
std::shared_ptr<engine::Mesh> RunnerHead() {
    MeshBuilder b;
    Profile p;
    p.Paint(kSkin).Arc({0, 0.25f}, 0.25f, -90, 90, 8);
    b.Lathe(p, 16);
    b.ChamferBox({0, 0.42f, -0.04f}, {0.42f, 0.12f, 0.4f}, 0.04f, Color{0.35f, 0.2f, 0.1f, 1});  // hair
    b.ChamferBox({0.09f, 0.28f, 0.23f}, {0.06f, 0.06f, 0.03f}, 0.01f, Color{0.1f, 0.1f, 0.15f, 1});
    b.ChamferBox({-0.09f, 0.28f, 0.23f}, {0.06f, 0.06f, 0.03f}, 0.01f, Color{0.1f, 0.1f, 0.15f, 1});
    return b.Build("RunnerHead");
}

std::shared_ptr<engine::Mesh> RunnerArm() {
    MeshBuilder b;
    b.ChamferBox({0, -0.22f, 0}, {0.16f, 0.44f, 0.16f}, 0.04f, kShirt);
    b.ChamferBox({0, -0.55f, 0}, {0.14f, 0.22f, 0.14f}, 0.04f, kSkin);
    return b.Build("RunnerArm");
}

// The boxes overlap: shorts end at y = -0.4 while the skin starts at -0.38, and the shoe's top at
// -0.71 covers the skin's end at -0.74. The shoe reaches z = 0.22 in front but only -0.1 behind,
// so the toes point along +z.
std::shared_ptr<engine::Mesh> RunnerLeg() {
    MeshBuilder b;
    b.ChamferBox({0, -0.2f, 0}, {0.2f, 0.4f, 0.2f}, 0.04f, kShorts);
    b.ChamferBox({0, -0.56f, 0}, {0.17f, 0.36f, 0.17f}, 0.04f, kSkin);
    b.ChamferBox({0, -0.76f, 0.06f}, {0.2f, 0.1f, 0.32f}, 0.03f, kShoe);
    return b.Build("RunnerLeg");
}

std::shared_ptr<engine::Mesh> GliderWing() {
    MeshBuilder b;
    const Color sail{1.0f, 0.45f, 0.15f, 1}, stripe{1.0f, 0.9f, 0.3f, 1};
    const Vec3 nose{0, 0.1f, 0.9f}, left{-1.6f, 0, -0.7f}, right{1.6f, 0, -0.7f}, tail{0, 0.05f, -0.35f};
    // The sail is two sheets with their own vertices and opposite normals, 0.02 apart so they do
    // not fight for the same depth. The corner order can stay the same for both, because
    // AddTriangle winds each triangle to match its normals.
    for (int side = 0; side < 2; ++side) {
        const Vec3 n = side == 0 ? engine::kUp : -engine::kUp;
        const float lift = side == 0 ? 0.01f : -0.01f;
        auto v = [&](Vec3 p, Color c) { return b.AddVertex(p + Vec3(0, lift, 0), n, {p.x, p.z}, c); };
        b.AddTriangle(v(nose, sail), v(left, sail), v(tail, stripe));
        b.AddTriangle(v(nose, sail), v(tail, stripe), v(right, sail));
    }
    b.Tube({nose, tail}, 0.04f, 6, Color{0.3f, 0.3f, 0.35f, 1});
    b.Tube({{-0.45f, -0.9f, 0.1f}, {0.45f, -0.9f, 0.1f}}, 0.03f, 6, Color{0.3f, 0.3f, 0.35f, 1});
    // Both struts are one bent path from bar end to bar end, with its middle point inside the keel
    // tube.
    b.Tube({{-0.45f, -0.9f, 0.1f}, {0, 0.05f, 0.2f}, {0.45f, -0.9f, 0.1f}}, 0.02f, 6, Color{0.3f, 0.3f, 0.35f, 1}, false);
    return b.Build("GliderWing");
}

std::shared_ptr<engine::Mesh> GroundRun(float length, float width) {
    MeshBuilder b;
    const Color light{0.45f, 0.8f, 0.35f, 1}, dark{0.36f, 0.7f, 0.3f, 1}, soil{0.55f, 0.38f, 0.25f, 1};
    // Rounding keeps tiles near 5 units while filling the length exactly: 23 gives 5 tiles of 4.6,
    // and 12 gives 2 tiles of 6.
    const int tiles = std::max(1, static_cast<int>(std::round(length / 5.0f)));
    const float tile = length / static_cast<float>(tiles);
    for (int i = 0; i < tiles; ++i)
        b.ChamferBox({0, -0.15f, tile * (static_cast<float>(i) + 0.5f)}, {width, 0.3f, tile}, 0.02f, i % 2 ? dark : light);
    // The soil spans y -0.3 to -1, directly under the tiles, and is slightly smaller so its sides
    // stay behind theirs.
    b.ChamferBox({0, -0.65f, length * 0.5f}, {width - 0.1f, 0.7f, length - 0.05f}, 0.05f, soil);
    return b.Build("GroundRun");
}

std::shared_ptr<engine::Mesh> SpikeBed(float length, float width) {
    MeshBuilder b;
    b.ChamferBox({0, -0.15f, length * 0.5f}, {width, 0.3f, length}, 0.05f, Color{0.25f, 0.22f, 0.3f, 1});
    // Rounding down keeps spikes at least 1.5 apart once a side is that long: a length of 10 gives
    // 6 rows about 1.67 apart.
    const int rows = std::max(1, static_cast<int>(length / 1.5f)), columns = std::max(1, static_cast<int>(width / 1.5f));
    Profile spike;
    spike.Paint(Color{0.75f, 0.78f, 0.82f, 1}).Line(0, 0).Line(0.4f, 0).Line(0, 1.0f);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Lathe always builds around the y axis, so the vertex count is noted first and
            // Transform then moves this spike alone to the centre of its cell.
            const size_t first = b.vertexCount();
            b.Lathe(spike, 6);
            const float x = (static_cast<float>(c) + 0.5f) * width / static_cast<float>(columns) - width * 0.5f;
            const float z = (static_cast<float>(r) + 0.5f) * length / static_cast<float>(rows);
            b.Transform(first, glm::translate(engine::Mat4(1.0f), Vec3(x, 0, z)));
        }
    return b.Build("SpikeBed");
}

std::shared_ptr<engine::Mesh> Wall(float width, float height) {
    MeshBuilder b;
    // At least two bands, so both colours appear. A height of 3 gives 7 bands of about 0.43, with
    // red at the bottom.
    const int bands = std::max(2, static_cast<int>(height / 0.4f));
    const float band = height / static_cast<float>(bands);
    for (int i = 0; i < bands; ++i)
        b.ChamferBox({0, band * (static_cast<float>(i) + 0.5f), 0}, {width, band, 0.6f}, 0.03f,
                     i % 2 ? Color{0.97f, 0.95f, 0.95f, 1} : Color{0.9f, 0.15f, 0.2f, 1});
    return b.Build("Wall");
}

std::shared_ptr<engine::Mesh> Hoop() {
    MeshBuilder b;
    std::vector<Vec3> ring;
    // Point 40 comes back to point 0 to close the ring, so the tube needs no caps. The radius is
    // that of the tube's centre line: the clear opening is 0.16 less, 1.84.
    for (int i = 0; i <= 40; ++i) {
        const float a = static_cast<float>(i) / 40.0f * 6.2831853f;
        ring.push_back({std::cos(a) * kHoopRadius, std::sin(a) * kHoopRadius, 0});
    }
    b.Tube(ring, 0.16f, 10, Color{1.0f, 0.8f, 0.15f, 1}, false);
    return b.Build("Hoop");
}

std::shared_ptr<engine::Mesh> BouncerPad() {
    MeshBuilder b;
    Profile p;
    p.Paint(Color{0.3f, 0.3f, 0.38f, 1}).Line(0, 0).Line(1.2f, 0).Line(1.2f, 0.15f);
    // A band takes the colour of the point it starts from, so the slope from 1.2 to 1.1 is still
    // grey and pink begins at radius 1.1.
    p.Paint(Color{1.0f, 0.35f, 0.7f, 1}).Line(1.1f, 0.25f).Smooth(0.9f, 0.4f).Line(0, 0.4f);
    b.Lathe(p, 24);
    return b.Build("BouncerPad");
}

std::shared_ptr<engine::Mesh> Gem() {
    MeshBuilder b;
    Profile p;
    p.Paint(Color{0.3f, 0.95f, 0.9f, 1}).Line(0, -0.4f).Line(0.35f, 0.1f).Line(0.22f, 0.4f).Line(0, 0.4f);
    b.Lathe(p, 6);
    return b.Build("Gem");
}

std::shared_ptr<engine::Mesh> FinishPlatform(float length, float width) {
    MeshBuilder b;
    const int columns = 6;
    // The row count follows the column width to keep cells nearly square: width 6 and length 10.5
    // give 10 rows of 1.05.
    const int rows = std::max(1, static_cast<int>(length / (width / columns)));
    const float cx = width / columns, cz = length / static_cast<float>(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            b.ChamferBox({(static_cast<float>(c) + 0.5f) * cx - width * 0.5f, -0.15f, (static_cast<float>(r) + 0.5f) * cz},
                         {cx, 0.3f, cz}, 0.01f, (r + c) % 2 ? Color{0.1f, 0.1f, 0.12f, 1} : Color{0.97f, 0.97f, 0.97f, 1});
    b.ChamferBox({0, -0.65f, length * 0.5f}, {width - 0.1f, 0.7f, length - 0.05f}, 0.05f, Color{0.4f, 0.4f, 0.45f, 1});
    // The posts stand just outside the platform, 0.1 clear of its sides. The beam above starts at
    // y = 6.7, overlapping their tops at 7, and extends 0.2 past their outer faces.
    for (float x : {-width * 0.5f - 0.3f, width * 0.5f + 0.3f}) b.ChamferBox({x, 3.5f, 0.5f}, {0.4f, 7.0f, 0.4f}, 0.05f, Color{0.9f, 0.9f, 0.95f, 1});
    b.ChamferBox({0, 7.2f, 0.5f}, {width + 1.4f, 1.0f, 0.3f}, 0.05f, Color{0.95f, 0.25f, 0.3f, 1});
    return b.Build("FinishPlatform");
}

std::shared_ptr<engine::Mesh> Overhang(float length, float width) {
    MeshBuilder b;
    b.ChamferBox({0, 0.5f, length * 0.5f}, {width, 1.0f, length}, 0.1f, Color{0.6f, 0.45f, 0.85f, 1});
    return b.Build("Overhang");
}

std::shared_ptr<engine::Mesh> Post(float height, engine::Color color) {
    return Box({0, height * 0.5f, 0}, {0.3f, height, 0.3f}, 0.04f, color, "Post");
}

}  // namespace models
