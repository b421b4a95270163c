/*
 * Builds the shop's furniture and room from fixed proportions, each function filling its own
 * MeshBuilder and returning the built mesh. Only Table takes sizes, and it passes them through
 * CheckedSize before deriving anything from them. Room hands AddFloor and AddWall separate UV
 * rectangles, so those helpers must map everything they draw into the rectangle they are given.
 * Tilted parts of the till are made at the origin and then placed with Transform, starting from a
 * vertex count taken just before them.
 */
#include "scenes/models/Shop.h"

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "scenes/models/MeshBuilder.h"

namespace models {

using engine::Mat4;

namespace {

constexpr Color kTableTop{0.78f, 0.58f, 0.38f, 1.0f};
constexpr Color kTableLegs{0.56f, 0.38f, 0.24f, 1.0f};
constexpr Color kBagPink{0.93f, 0.56f, 0.64f, 1.0f};
constexpr Color kBagBand{0.97f, 0.74f, 0.78f, 1.0f};
constexpr Color kBagInside{0.78f, 0.44f, 0.5f, 1.0f};
constexpr Color kRope{0.98f, 0.96f, 0.92f, 1.0f};
// The walls face the shop's light head-on: muted, so the interface reads over them.
constexpr Color kWallUpper{0.8f, 0.74f, 0.69f, 1.0f};
constexpr Color kWallLower{0.45f, 0.63f, 0.58f, 1.0f};
constexpr Color kTrim{0.96f, 0.95f, 0.92f, 1.0f};
constexpr Color kCabinet{0.27f, 0.5f, 0.6f, 1.0f};
constexpr Color kPanel{0.36f, 0.62f, 0.72f, 1.0f};
constexpr Color kPlinth{0.2f, 0.24f, 0.3f, 1.0f};
constexpr Color kCounterTop{0.85f, 0.72f, 0.55f, 1.0f};
constexpr Color kTill{0.24f, 0.25f, 0.28f, 1.0f};
constexpr Color kKeys{0.85f, 0.85f, 0.8f, 1.0f};
constexpr Color kScreen{0.45f, 0.78f, 0.88f, 1.0f};

// Three oak tints for the planks, picked by a small hash so neighbours differ.
Color PlankTint(int plank, int piece) {
    static constexpr Color tints[3] = {{0.8f, 0.62f, 0.43f, 1.0f}, {0.74f, 0.56f, 0.38f, 1.0f}, {0.84f, 0.67f, 0.48f, 1.0f}};
    // Unsigned arithmetic wraps on overflow without undefined behaviour, and the same indices
    // always give the same tint. For example plank 0, piece 1 gives 19349663, shifted to 1209353,
    // and the remainder 2 picks the last tint.
    unsigned h = static_cast<unsigned>(plank) * 73856093u ^ static_cast<unsigned>(piece) * 19349663u;
    return tints[(h >> 4) % 3];
}

}  // namespace

std::shared_ptr<engine::Mesh> Table(float width, float depth, float height) {
    // The minimum of 0.6 keeps the apron boards real: lx is then 0.1 and the board 2 * 0.1 - 0.16
    // = 0.04 long. At 0.56 that length would reach zero, so a thicker leg or larger inset needs a
    // larger minimum.
    const float w = CheckedSize(width, 6.0f, 0.6f, "Table width");
    const float d = CheckedSize(depth, 3.0f, 0.6f, "Table depth");
    const float h = CheckedSize(height, 2.4f, 0.5f, "Table height");
    const float top = 0.16f, leg = 0.16f, inset = 0.12f, apron = 0.28f, board = 0.06f;
    MeshBuilder b;
    b.ChamferBox({0, h - 0.5f * top, 0}, {w, top, d}, 0.04f, kTableTop);
    // Leg centres, with the legs' outer faces `inset` inside the top's edge. The default table
    // gives lx = 3 - 0.12 - 0.08 = 2.8 and lz = 1.3.
    const float lx = 0.5f * w - inset - 0.5f * leg, lz = 0.5f * d - inset - 0.5f * leg;
    const float legHeight = h - top;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) b.ChamferBox({sx * lx, 0.5f * legHeight, sz * lz}, {leg, legHeight, leg}, 0.02f, kTableLegs);
    // The apron boards run between the legs, just under the top.
    const float ay = h - top - 0.5f * apron;
    for (float s : {-1.0f, 1.0f}) {
        // Taking one leg's thickness off the distance between centres makes the board end at the
        // legs' inner faces: 5.6 - 0.16 = 5.44 by default.
        b.ChamferBox({0, ay, s * lz}, {2 * lx - leg, apron, board}, 0.01f, kTableLegs);
        b.ChamferBox({s * lx, ay, 0}, {board, apron, 2 * lz - leg}, 0.01f, kTableLegs);
    }
    return b.Build("Table");
}

std::shared_ptr<engine::Mesh> ShoppingBag() {
    const float w = 1.8f, d = 0.9f, h = 2.0f, skin = 0.02f, band = 0.3f;
    MeshBuilder b;
    // Each side: its outside (body and turned-over band) and its inside, a skin's width in.
    struct Side {
        Vec3 corner, along, out;  // lower-left corner seen from outside, direction across, outward normal
        float length;
    };
    // The sides go round the bag so that each one ends at the corner where the next begins; the
    // inside walls rely on this to meet as well.
    const Side sides[4] = {{{-w / 2, 0, -d / 2}, {1, 0, 0}, {0, 0, -1}, w},
                           {{w / 2, 0, -d / 2}, {0, 0, 1}, {1, 0, 0}, d},
                           {{w / 2, 0, d / 2}, {-1, 0, 0}, {0, 0, 1}, w},
                           {{-w / 2, 0, d / 2}, {0, 0, -1}, {-1, 0, 0}, d}};
    for (int i = 0; i < 4; ++i) {
        const Side& s = sides[i];
        // Each side owns a quarter of the texture's width. Its inside and rim reuse the same
        // strip, so a texture shows on them too.
        const UvRect strip{0.25f * i, 0.0f, 0.25f * (i + 1), 1.0f};
        const Vec3 across = s.along * s.length;
        // The split at v = 0.85 matches the height, 1.7 of 2.0, so the texture isn't stretched
        // differently on the body and the band.
        b.Grid(s.corner, across, {0, h - band, 0}, 2, 2, s.out, kBagPink, {strip.u0, 0, strip.u1, 0.85f});
        b.Grid(s.corner + Vec3(0, h - band, 0), across, {0, band, 0}, 2, 1, s.out, kBagBand, {strip.u0, 0.85f, strip.u1, 1});
        // Moved a skin's width inwards and along, with two skins taken off the length, so
        // neighbouring inside walls meet at their corners. The front's runs from x = -0.88 to
        // 0.88.
        const Vec3 in = s.corner - s.out * skin + s.along * skin;
        const Vec3 acrossIn = s.along * (s.length - 2 * skin);
        b.Grid(in + Vec3(0, skin, 0), acrossIn, {0, h - skin, 0}, 2, 2, -s.out, kBagInside, strip);
        // The rim: the top of the skin between outside and inside.
        b.Grid(s.corner + Vec3(0, h, 0), across, -s.out * skin, 2, 1, {0, 1, 0}, kBagBand, strip);
    }
    b.Grid({-w / 2, 0, d / 2}, {w, 0, 0}, {0, 0, -d}, 2, 2, {0, -1, 0}, kBagPink);
    // The inner floor lies one skin above the outer one, at the height where the inside walls
    // start.
    b.Grid({-w / 2 + skin, skin, -d / 2 + skin}, {w - 2 * skin, 0, 0}, {0, 0, d - 2 * skin}, 2, 2, {0, 1, 0}, kBagInside);
    for (float side : {-1.0f, 1.0f}) {
        // The offset equals the rope's radius, so the tube touches the wall's plane instead of
        // cutting through it.
        const float z = side * (0.5f * d + 0.025f);
        const std::vector<Vec3> rope{{-0.35f, h - 0.2f, z}, {-0.32f, h + 0.22f, z}, {0.0f, h + 0.42f, z},
                                     {0.32f, h + 0.22f, z},  {0.35f, h - 0.2f, z}};
        b.Tube(SmoothPath(rope, 6), 0.025f, 8, kRope);
    }
    return b.Build("ShoppingBag");
}

namespace {

// Plank floor: strips along z, each cut into staggered lengths with their own tint.
void AddFloor(MeshBuilder& b, float size, const UvRect& uv) {
    const int planks = 40;
    const float plank = size / planks, piece = 4.0f, half = 0.5f * size;
    for (int i = 0; i < planks; ++i) {
        const float x0 = -half + plank * i;
        float z0 = -half;
        // The first piece is 1.4, 2.6 or 3.8 long, depending on i % 3, so the joints of
        // neighbouring planks don't line up.
        float z1 = -half + piece * (0.35f + 0.3f * static_cast<float>(i % 3));
        for (int k = 0; z0 < half; ++k) {
            // Clips the last piece at the wall. It also ends the loop, since z0 then becomes
            // exactly `half`. Plank 0 of the 30 wide floor has a joint at 14.4, and its next end,
            // 18.4, becomes 15.
            z1 = std::min(z1, half);
            // UVs follow the position on the whole floor, not on the piece, so one image can run
            // across all the planks.
            auto map = [&](float x, float z) { return uv.Map((x + half) / size, (z + half) / size); };
            Vec2 a = map(x0, z0), c = map(x0 + plank, z1);
            b.Grid({x0, 0, z0}, {plank, 0, 0}, {0, 0, z1 - z0}, 1, 1, {0, 1, 0}, PlankTint(i, k), {a.x, a.y, c.x, c.y});
            z0 = z1;
            z1 += piece;
        }
    }
}

// A wall from `corner` along `along` (full length), facing `out`: two-tone with a chair rail and a
// skirting board standing off it.
void AddWall(MeshBuilder& b, const Vec3& corner, const Vec3& along, const Vec3& out, float height, const UvRect& uv,
             const UvRect& trims) {
    const float rail = 2.6f;
    // The wall's UVs are divided in the same ratio as its height. The back wall, 12 high with v
    // from 0.45 to 0.7, changes colour at about v = 0.504. The height must exceed `rail`.
    const float split = rail / height;
    b.Grid(corner, along, {0, rail, 0}, 8, 2, out, kWallLower, {uv.u0, uv.v0, uv.u1, uv.v0 + (uv.v1 - uv.v0) * split});
    b.Grid(corner + Vec3(0, rail, 0), along, {0, height - rail, 0}, 8, 6, out, kWallUpper,
           {uv.u0, uv.v0 + (uv.v1 - uv.v0) * split, uv.u1, uv.v1});
    const Vec3 mid = corner + along * 0.5f;
    // A box needs positive sizes, while `along` and `out` may point down an axis, hence the
    // absolute values. This works only for walls parallel to x or z: the back wall gives (30, 0,
    // 0.1), and the height is added below.
    const Vec3 size = glm::abs(along) + glm::abs(out) * 0.1f;
    // Moving the centre out by half the 0.1 thickness puts the board's back on the wall's plane.
    b.ChamferBox(mid + out * 0.05f + Vec3(0, 0.18f, 0), size + Vec3(0, 0.36f, 0), 0.02f, kTrim,
                 {trims.u0, trims.v0, trims.u1, 0.5f * (trims.v0 + trims.v1)});
    // The rail spans y = 2.52 to 2.68 and so hides the seam between the two wall colours.
    b.ChamferBox(mid + out * 0.05f + Vec3(0, rail, 0), size + Vec3(0, 0.16f, 0), 0.03f, kTrim,
                 {trims.u0, 0.5f * (trims.v0 + trims.v1), trims.u1, trims.v1});
}

}  // namespace

std::shared_ptr<engine::Mesh> Room() {
    const float size = 30.0f, height = 12.0f, half = 0.5f * size;
    MeshBuilder b;
    AddFloor(b, size, {0, 0, 1, 0.45f});
    AddWall(b, {-half, 0, half}, {size, 0, 0}, {0, 0, -1}, height, {0, 0.45f, 1, 0.7f}, {0, 0.95f, 0.5f, 1});
    // Starts at the near end and runs towards +z, meeting the back wall's first corner at x = -15,
    // z = 15.
    AddWall(b, {-half, 0, -half}, {0, 0, size}, {1, 0, 0}, height, {0, 0.7f, 1, 0.95f}, {0.5f, 0.95f, 1, 1});
    return b.Build("Room");
}

std::shared_ptr<engine::Mesh> Counter() {
    const float w = 5.0f, d = 1.8f, h = 2.4f, plinth = 0.2f, top = 0.14f;
    MeshBuilder b;
    // Set back by 0.05, the plinth is recessed 0.1 from the body's front but flush with its back
    // at z = 0.85.
    b.ChamferBox({0, 0.5f * plinth, 0.05f}, {w - 0.2f, plinth, d - 0.2f}, 0.02f, kPlinth);
    const float bodyHeight = h - top - plinth;
    b.ChamferBox({0, plinth + 0.5f * bodyHeight, 0}, {w - 0.1f, bodyHeight, d - 0.1f}, 0.04f, kCabinet);
    b.ChamferBox({0, h - 0.5f * top, -0.05f}, {w + 0.1f, top, d + 0.1f}, 0.03f, kCounterTop);
    // Three raised panels on the front.
    const float gap = 0.2f, panelWidth = (w - 0.1f - 4 * gap) / 3, panelHeight = bodyHeight - 0.5f;
    const float front = -0.5f * (d - 0.1f);
    for (int i = 0; i < 3; ++i) {
        float x = -0.5f * (w - 0.1f) + gap + 0.5f * panelWidth + i * (panelWidth + gap);
        // The panel's back is sunk 0.01 into the body, leaving 0.05 raised.
        b.ChamferBox({x, plinth + 0.5f * bodyHeight, front - 0.02f}, {panelWidth, panelHeight, 0.06f}, 0.03f, kPanel);
    }
    // The till on the right half of the top: a base, a sloping keypad and a screen on a post.
    const Vec3 till{0.3f * w, h, 0.1f};
    b.ChamferBox(till + Vec3(0, 0.16f, 0), {0.9f, 0.32f, 0.7f}, 0.04f, kTill);
    size_t mark = b.vertexCount();
    // Made at the origin so that the tilt turns it about its own centre before the translation
    // sets it on the base.
    b.ChamferBox({0, 0, 0}, {0.7f, 0.06f, 0.4f}, 0.015f, kKeys);
    b.Transform(mark, glm::translate(Mat4(1.0f), till + Vec3(0, 0.34f, -0.1f)) *
                          glm::mat4_cast(engine::Euler(-15.0f, 0.0f, 0.0f)));
    // The post ends at 0.52 above the counter, inside the screen, whose lower edge is near 0.48,
    // so the two join without a gap.
    b.ChamferBox(till + Vec3(0, 0.42f, 0.22f), {0.08f, 0.2f, 0.08f}, 0.01f, kTill);
    // The count has to be taken again here, or the screen's transform would also move the keypad
    // and the post.
    mark = b.vertexCount();
    b.ChamferBox({0, 0, 0}, {0.62f, 0.36f, 0.05f}, 0.012f, kScreen);
    b.Transform(mark, glm::translate(Mat4(1.0f), till + Vec3(0, 0.66f, 0.24f)) *
                          glm::mat4_cast(engine::Euler(12.0f, 0.0f, 0.0f)));
    return b.Build("Counter");
}

}  // namespace models
