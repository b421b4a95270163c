/*
 * Builds each model by adding boxes and lathed profiles to a local MeshBuilder and returning what
 * Build makes of it. Sizes shared between functions come from Balance, Shelves and ItemExtent, so
 * a changed measure moves the meshes that read it together. Lathed parts take shape about the y
 * axis at the origin; where one belongs elsewhere, the code notes the vertex count, adds the part,
 * then passes that count to Transform so that the earlier parts stay put. The count must therefore
 * be taken just before the part is added.
 */
#include "scenes/models/Scale.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "scenes/models/MeshBuilder.h"

namespace models {

using engine::Mat4;

namespace {

constexpr int kSegments = 40;

constexpr Color kHousing{0.93f, 0.91f, 0.86f, 1.0f};
constexpr Color kHousingTrim{0.35f, 0.55f, 0.7f, 1.0f};
constexpr Color kChrome{0.82f, 0.84f, 0.88f, 1.0f};
constexpr Color kDialFace{0.99f, 0.98f, 0.94f, 1.0f};
constexpr Color kDialRing{0.25f, 0.3f, 0.38f, 1.0f};
constexpr Color kMark{0.15f, 0.16f, 0.2f, 1.0f};
constexpr Color kZeroMark{0.2f, 0.7f, 0.3f, 1.0f};
constexpr Color kNeedleRed{0.9f, 0.15f, 0.12f, 1.0f};
constexpr Color kShelfWood{0.74f, 0.55f, 0.37f, 1.0f};
constexpr Color kShelfEdge{0.6f, 0.43f, 0.28f, 1.0f};
constexpr Color kBackPanel{0.86f, 0.9f, 0.93f, 1.0f};
constexpr Color kBrass{0.86f, 0.68f, 0.27f, 1.0f};
constexpr Color kBrassDark{0.7f, 0.53f, 0.18f, 1.0f};
constexpr Color kAppleRed{0.82f, 0.12f, 0.12f, 1.0f};
constexpr Color kStem{0.4f, 0.26f, 0.12f, 1.0f};
constexpr Color kLeaf{0.3f, 0.62f, 0.2f, 1.0f};
constexpr Color kCanLabel{0.2f, 0.45f, 0.85f, 1.0f};
constexpr Color kCanMetal{0.78f, 0.8f, 0.83f, 1.0f};
constexpr Color kBookCover{0.55f, 0.2f, 0.45f, 1.0f};
constexpr Color kBookPages{0.97f, 0.95f, 0.88f, 1.0f};
constexpr Color kMelon{0.28f, 0.58f, 0.22f, 1.0f};
constexpr Color kMelonStripe{0.18f, 0.4f, 0.14f, 1.0f};
constexpr Color kBrick{0.66f, 0.28f, 0.2f, 1.0f};
constexpr Color kCheese{0.98f, 0.8f, 0.3f, 1.0f};

Mat4 Translation(const Vec3& v) { return glm::translate(Mat4(1.0f), v); }
// At -90 degrees this carries +y to -z, which is how the lathed dial drum and needle cap come to
// face the front.
Mat4 RotationX(float degrees) { return glm::rotate(Mat4(1.0f), glm::radians(degrees), Vec3(1, 0, 0)); }

// A solid cylinder of `radius` from y0 to y1 about the y axis, slightly bevelled.
void Cylinder(MeshBuilder& b, float radius, float y0, float y1, const Color& color, const Vec3& at = Vec3(0.0f)) {
    const size_t first = b.vertexCount();
    // The bevel shrinks with thin cylinders so it can't eat the whole radius: 0.16 gets the full
    // 0.02, the apple's 0.025 stem gets 0.005.
    const float bevel = std::min(0.02f, 0.2f * radius);
    Profile p;
    p.Paint(color).Line(0, y0).Line(radius - bevel, y0).Line(radius, y0 + bevel).Line(radius, y1 - bevel);
    p.Line(radius - bevel, y1).Line(0, y1);
    b.Lathe(p, kSegments);
    b.Transform(first, Translation(at));
}

// A ball of `radius` resting on y = 0.
void Ball(MeshBuilder& b, float radius, const Color& color) {
    Profile p;
    // The profile runs up from the bottom pole to the top one, both on the axis, so the lathed
    // ball is closed.
    p.Paint(color).Line(0, 0).Arc({0, radius}, radius, -90.0f, 90.0f, 14).Line(0, 2 * radius);
    b.Lathe(p, kSegments);
}

// The cube root makes volume follow mass: 10 gives 1, 80 gives 2 (eight times the volume). Masses
// below 0.01, zero and negatives included, count as 0.01 and give 0.1, so a weight never shrinks
// to nothing.
float WeightScale(float mass) { return std::cbrt(std::max(mass, 0.01f) / 10.0f); }

}  // namespace

const BalanceMeasures& Balance() {
    // Built on the first call and kept for the rest of the program, so callers may hold the
    // reference.
    static const BalanceMeasures measures;
    return measures;
}

const ShelfMeasures& Shelves() {
    static const ShelfMeasures measures;
    return measures;
}

Vec3 DialCentre() {
    const BalanceMeasures& m = Balance();
    // With the default depth of 1.2 this is z = -0.8, 0.2 in front of the housing's front at -0.6.
    return {0.0f, m.dialHeight, -0.5f * m.housingDepth - 0.2f};
}

std::shared_ptr<engine::Mesh> BalanceHousing() {
    const BalanceMeasures& m = Balance();
    MeshBuilder b;
    b.ChamferBox({0, 0.1f, 0}, {m.housingWidth + 0.3f, 0.2f, m.housingDepth + 0.3f}, 0.06f, kHousingTrim);
    b.ChamferBox({0, 0.2f + 0.5f * (m.housingTop - 0.2f), 0}, {m.housingWidth, m.housingTop - 0.2f, m.housingDepth},
                 0.12f, kHousing);
    // The sleeves start 0.02 below the housing's top so that no gap shows under them.
    for (float side : {-1.0f, 1.0f}) Cylinder(b, 0.16f, m.housingTop - 0.02f, m.housingTop + 0.12f, kChrome, {side * m.panSpacing, 0, 0});
    // The dial: a drum standing on the housing's front, its face towards -z.
    const Vec3 centre = DialCentre();
    // The face lies 0.05 behind the needle's pivot, at z = -0.75. The marks reach forward to -0.77
    // and the needle's back is at -0.79, so the needle turns clear of them.
    const float faceZ = centre.z + 0.05f;
    {
        const size_t first = b.vertexCount();
        Cylinder(b, m.dialRadius + 0.1f, 0.0f, 0.25f, kDialRing);
        // The disc sits 0.01 above the drum's end at 0.25, which keeps the two surfaces from
        // fighting for the same depth.
        b.Disc(0.26f, m.dialRadius, kSegments, 2, true, kDialFace);
        // Turn the drum so its face looks at the camera, and set it on the housing.
        b.Transform(first, Translation({0, centre.y, faceZ + 0.26f}) * RotationX(-90.0f));
    }
    // Marks every 25 degrees (25 g of difference), the zero at the top.
    for (int k = 0; k * 25 < 360; ++k) {
        const float a = glm::radians(25.0f * k);
        const bool zero = k == 0;
        const float length = zero ? 0.22f : 0.12f;
        // Subtracting half the length lines up the outer ends: the zero mark's centre is at 0.64
        // and the others' at 0.69, yet both end at 0.75.
        const float r = m.dialRadius - 0.05f - 0.5f * length;
        const size_t first = b.vertexCount();
        b.ChamferBox({0, 0, 0}, {zero ? 0.07f : 0.035f, length, 0.02f}, 0.005f, zero ? kZeroMark : kMark);
        // The mark is first turned about its own centre to point outwards, then moved to its
        // place. The negative sine puts growing angles to the left of the zero for a camera
        // looking along +z.
        const Mat4 place = Translation({-r * std::sin(a), centre.y + r * std::cos(a), faceZ - 0.01f}) *
                           glm::rotate(Mat4(1.0f), a, Vec3(0, 0, 1));
        b.Transform(first, place);
    }
    return b.Build("BalanceHousing");
}

std::shared_ptr<engine::Mesh> Pan() {
    const BalanceMeasures& m = Balance();
    MeshBuilder b;
    // The post is long enough to stay in the housing over the full travel: raised 0.45 from
    // panLevel, its foot is at 2.45 - 1.3 = 1.15, still below housingTop at 1.3.
    Cylinder(b, 0.07f, -m.postLength, -m.trayThickness, kChrome);
    Profile p;
    const float r = m.panRadius, rim = m.rimHeight, t = m.trayThickness;
    // The profile goes out along the underside and up the outside, then over the rim and back
    // inside to y = 0, the surface that items rest on.
    p.Paint(kChrome).Line(0, -t).Line(r - 0.1f, -t).Smooth(r, -t + 0.04f).Line(r + 0.03f, rim);
    p.Line(r - 0.03f, rim).Line(r - 0.05f, 0.02f).Line(r - 0.1f, 0.0f).Line(0, 0.0f);
    b.Lathe(p, kSegments);
    return b.Build("Pan");
}

std::shared_ptr<engine::Mesh> Needle() {
    const float length = 0.9f * Balance().dialRadius;
    MeshBuilder b;
    // The box runs from y = -0.16 to 0.72, so a short tail hangs below the pivot at y = 0.
    b.ChamferBox({0, 0.5f * length - 0.08f, 0}, {0.05f, length + 0.16f, 0.02f}, 0.008f, kNeedleRed);
    const size_t cap = b.vertexCount();
    Cylinder(b, 0.07f, -0.03f, 0.03f, kMark);
    b.Transform(cap, RotationX(-90.0f));
    return b.Build("Needle");
}

std::shared_ptr<engine::Mesh> ShelfMesh() {
    const ShelfMeasures& m = Shelves();
    const float depth = m.back - m.front, middle = 0.5f * (m.back + m.front);
    // Taking the last board as the lowest relies on boards being listed from top to bottom. The
    // defaults give -3.2 - 0.15 = -3.35.
    const float bottom = m.boards[2] - m.thickness;
    MeshBuilder b;
    for (float top : m.boards)
        b.ChamferBox({0, top - 0.5f * m.thickness, middle}, {m.width, m.thickness, depth}, 0.03f, kShelfWood);
    for (float side : {-1.0f, 1.0f})
        b.ChamferBox({side * 0.5f * (m.width + 0.2f), 0.5f * (bottom + m.backTop), middle},
                     {0.2f, m.backTop - bottom, depth}, 0.04f, kShelfEdge);
    // The extra 0.4 of width covers both 0.2 thick side posts, whose outer faces are at x = 4.4
    // and -4.4.
    b.ChamferBox({0, 0.5f * (bottom + m.backTop), m.back + 0.05f}, {m.width + 0.4f, m.backTop - bottom, 0.1f}, 0.02f,
                 kBackPanel);
    return b.Build("Shelves");
}

Vec3 ItemExtent(ItemShape shape, float mass) {
    switch (shape) {
        case ItemShape::Weight: {
            // Only this shape reads the mass. A mass of 10 gives 0.5 x 0.62 x 0.5, and 80 doubles
            // each side.
            const float s = WeightScale(mass);
            return {0.5f * s, 0.62f * s, 0.5f * s};
        }
        case ItemShape::Apple: return {0.56f, 0.56f, 0.56f};
        case ItemShape::Can: return {0.48f, 0.62f, 0.48f};
        case ItemShape::Book: return {0.78f, 0.22f, 0.56f};
        case ItemShape::Melon: return {0.9f, 0.9f, 0.9f};
        case ItemShape::Brick: return {0.8f, 0.34f, 0.4f};
        case ItemShape::Cheese: return {0.46f, 0.26f, 0.36f};
    }
    // Reached only by a value that is none of the enumerators.
    return {0.5f, 0.5f, 0.5f};
}

bool ItemIsRound(ItemShape shape) { return shape == ItemShape::Apple || shape == ItemShape::Melon; }

std::shared_ptr<engine::Mesh> ItemMesh(ItemShape shape, float mass) {
    const Vec3 e = ItemExtent(shape, mass);
    MeshBuilder b;
    switch (shape) {
        case ItemShape::Weight: {
            // A stepped brass cylinder with a knob to lift it by.
            const float r = 0.5f * e.x, h = e.y;
            Cylinder(b, r, 0.0f, 0.62f * h, kBrass);
            Cylinder(b, 0.8f * r, 0.62f * h, 0.72f * h, kBrassDark);
            Cylinder(b, 0.3f * r, 0.72f * h, 0.84f * h, kBrass);
            const size_t knob = b.vertexCount();
            Ball(b, 0.1f * h, kBrass);
            // Ball rests on y = 0, so this puts its bottom at 0.82h, sunk 0.02h into the stem that
            // ends at 0.84h.
            b.Transform(knob, Translation({0, 0.82f * h, 0}));
            break;
        }
        case ItemShape::Apple:
            Ball(b, 0.5f * e.x, kAppleRed);
            // The stem starts inside the ball and, like the leaf, rises above e.y, so ItemExtent
            // doesn't cover it.
            Cylinder(b, 0.025f, e.y - 0.04f, e.y + 0.08f, kStem);
            b.ChamferBox({0.07f, e.y + 0.05f, 0}, {0.12f, 0.02f, 0.07f}, 0.005f, kLeaf);
            break;
        case ItemShape::Can:
            Cylinder(b, 0.5f * e.x, 0.0f, 0.08f, kCanMetal);
            // The label stands 0.005 proud of the metal bands above and below it.
            Cylinder(b, 0.5f * e.x + 0.005f, 0.08f, e.y - 0.08f, kCanLabel);
            Cylinder(b, 0.5f * e.x, e.y - 0.08f, e.y, kCanMetal);
            break;
        case ItemShape::Book:
            b.ChamferBox({0, 0.5f * e.y, 0}, e, 0.02f, kBookCover);
            // Shifted and trimmed so the pages stay 0.03 inside the cover at -x, the spine, but
            // poke out 0.01 at +x and 0.005 at each z end, where paper should show.
            b.ChamferBox({0.02f, 0.5f * e.y, 0}, {e.x - 0.02f, e.y - 0.05f, e.z + 0.01f}, 0.01f, kBookPages);
            break;
        case ItemShape::Melon: {
            Ball(b, 0.5f * e.x, kMelon);
            for (int k = 0; k < 6; ++k) {
                const size_t first = b.vertexCount();
                // Built at +x, half sunk into the ball at its equator; the turn about y then
                // carries each copy round by 60 degrees.
                b.ChamferBox({0.5f * e.x, 0.5f * e.y, 0}, {0.02f, 0.45f * e.y, 0.06f}, 0.01f, kMelonStripe);
                b.Transform(first, Translation({0, 0, 0}) * glm::rotate(Mat4(1.0f), glm::radians(60.0f * k), Vec3(0, 1, 0)));
            }
            break;
        }
        case ItemShape::Brick: b.ChamferBox({0, 0.5f * e.y, 0}, e, 0.03f, kBrick); break;
        case ItemShape::Cheese: b.ChamferBox({0, 0.5f * e.y, 0}, e, 0.05f, kCheese); break;
    }
    return b.Build("Item");
}

}  // namespace models
