// The weighing scale's code-made models: a two-pan counter balance (a housing with a dial on its
// front, and two pans on posts that slide up and down through sleeves in its top), the needle, the
// counter it stands on, and the items a player weighs.
//
// Every function returns a new mesh with positions, unit normals, UVs and vertex colours (the
// model's own tints, for a white material), triangles clockwise seen from the front, bounds
// computed. Units are the game's; left-handed, y up, z forward; "the front" faces -z, towards a
// camera looking along +z.
#pragma once

#include <memory>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace models {

// Measures of the balance, shared by its meshes and by the scene that gives it its physics.
struct BalanceMeasures {
    float panSpacing = 2.15f;     // each pan's centre is this far left or right of the middle
    float panRadius = 0.85f;      // the tray's radius; its rim rises `rimHeight` above the tray
    float rimHeight = 0.14f;
    float trayThickness = 0.08f;
    float panLevel = 2.0f;        // the tray's top, above the housing's foot, when level
    float postLength = 1.3f;      // the post under a tray, down into the housing
    float housingTop = 1.3f;      // height of the housing's top
    float housingWidth = 5.6f, housingDepth = 1.2f;
    float dialRadius = 0.8f;      // the dial on the housing's front, centred `dialHeight` up
    float dialHeight = 1.95f;
    float travel = 0.45f;         // a pan may leave its level height this far each way
};
const BalanceMeasures& Balance();

// The housing: a rounded plinth, the body with the two post sleeves, and the round dial face with
// its marks (one every 25 degrees, the zero mark at the top in green). Pivot: the middle of the
// foot (y = 0); the dial's centre is at (0, dialHeight, front of the dial).
std::shared_ptr<engine::Mesh> BalanceHousing();
// Where the needle turns: the dial's centre, just in front of its face, in the housing's space.
engine::Vec3 DialCentre();
// One pan: a shallow tray with a rim, on a post. Pivot: the centre of the tray's top surface; the
// post hangs below it by postLength.
std::shared_ptr<engine::Mesh> Pan();
// The needle: a red pointer from its pivot up to 0.9 x the dial's radius, with a round cap. Pivot:
// the turning point; it lies in the x-y plane and turns about z.
std::shared_ptr<engine::Mesh> Needle();

// The shelf unit the scale and the items stand on: three boards one above the other (the top one
// carries the scale, the two below the items), side posts and a back panel. Pivot: the middle of
// the top board's top at the front-to-back centre line of the items' plane (z = 0).
struct ShelfMeasures {
    float width = 8.4f;
    float front = -0.8f, back = 1.0f;  // the boards' front and back edges (z)
    float thickness = 0.15f;
    float boards[3] = {0.0f, -1.6f, -3.2f};  // the boards' tops
    float backTop = 1.6f;                    // the back panel reaches this high
};
const ShelfMeasures& Shelves();
std::shared_ptr<engine::Mesh> ShelfMesh();

// The items. Each stands on y = 0 at its pivot (the middle of its footprint); `Extent` gives the
// size of the box around it, which its collider uses (a ball's diameter for the round ones).
enum class ItemShape { Weight, Apple, Can, Book, Melon, Brick, Cheese };
// A brass weight grows with its mass (its volume in proportion); the others have one size.
std::shared_ptr<engine::Mesh> ItemMesh(ItemShape shape, float mass);
engine::Vec3 ItemExtent(ItemShape shape, float mass);
bool ItemIsRound(ItemShape shape);

}  // namespace models
