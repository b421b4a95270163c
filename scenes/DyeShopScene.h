// The dye shop's set: the room and its station furniture, the dye buckets, the garment, the craft
// tools, the main camera with its station views, the shopping bag and the sale effects.
//
// Layout (world units, y up, the camera looks along +z):
// - The dye surface is the plane y = 0. The buckets stand in a row at z = 0, 3.4 apart and
//   centred on x = 0, their rims at y = 0 and their bottoms on the floor at y = -2.2. A bucket
//   object (tagged "Respawn") carries the dye disc's renderer, whose material's base colour is the
//   level's bucket colour exactly, and a trigger box from the surface down to y = -10.
// - The garment (tagged "Player") hangs up from its pivot, the hem, starting at (0, 1.5, 0).
//   Children: 0 the mesh (renderer, cloth, animator, paintable, paint counters, collider),
//   1 the stencil mask (hidden), 2 the point the camera watches while ironing, 3 the drops,
//   4 the ripple, 5 a reference marker.
// - The floor and the buckets, from their rims down, stop the dragged garment (ShopSolids on it):
//   it stands on what it straddles and goes down only into a bucket's mouth.
// - Stations: ironing at (0, 3, -4) on the ironing board (which stands on its end behind it),
//   stencil spraying at (0, 2.5, 3) and stickers at (0, 2, 4) over the work table, the freehand
//   stations at (0, 2, -5), the reveal at (0, 2.5, -5) and the finish at (0, 6, 2) over the sales
//   counter, where the bag stands.
// - "Iron": child 0 is the iron, hidden until ironing. "Tools": child 0 the spray cans (one per
//   colour slot), child 1 the sticker stampers (one per sticker slot), all hidden. "Stencil": the
//   stencil frame, parked at x = 15 beside the spray station.
// - "Env" holds the room and the furniture that comes and goes with the stations, moved by its
//   animator ("canIron", and the states the garment and the manager play).
#pragma once

#include <vector>

#include "platform/Engine.h"
#include "scenes/ControlRig.h"
#include "scenes/GameAssets.h"
#include "scenes/LevelTable.h"

class DI_Player;
namespace engine {
class ParticleSystem;
}

// What the manager and the level wiring need from the set.
struct DyeShopSet {
    engine::SceneObject* garment = nullptr;  // tagged "Player": DI_Player, DragMouseToMove, collider
    DI_Player* player = nullptr;
    engine::SceneObject* camera = nullptr;  // "Main Camera", tagged "MainCamera"
    engine::SceneObject* env = nullptr;     // tagged "Env"
    engine::ParticleSystem* moneySpray = nullptr;  // sale effects near the finish
    engine::ParticleSystem* confettiSpray = nullptr;
    std::vector<engine::SceneObject*> buckets;
};

// Builds a dye-shop level on its control rig: the set, its stations and their interface, the
// sale, and the tie-dye kit where the level asks for it. Returns what the set holds.
DyeShopSet BuildDyeShopScene(engine::Scene& scene, const ControlRig& rig, const DyeShopLevel& level,
                             const GameAssets& assets);

namespace dyeshop_set {

inline constexpr float kBucketSpacing = 3.4f;
inline constexpr float kBucketRadius = 1.5f;
inline constexpr float kGarmentMeshHeight = 6.0f;  // the mesh's collar above the garment's pivot (its hem)
inline constexpr int kDipBoxLayer = 9;             // the garment's dipping box; the tools' particles pass it
inline constexpr float kDipBoxHalfWidth = 0.45f;    // narrow, so a garment between two buckets never touches both
inline const engine::Vec3 kFinish{0.0f, 6.0f, 2.0f};  // where the finished garment revolves
inline constexpr float kFloorY = -2.2f;
inline const engine::Vec3 kGarmentStart{0.0f, 1.5f, 0.0f};
// The dye view: far enough back that the garment hanging over the buckets and the garment at the
// freehand station both stand between the HUD's top and bottom bands (the camera does not move for
// the freehand stations). The spray station's camera move starts here.
inline const engine::Vec3 kCameraHome{0.0f, 6.5f, -19.0f};
inline const engine::Vec3 kCameraHomeEuler{6.0f, 0.0f, 0.0f};
// The view of the finish: the revolving garment between the level-complete panel's match and stars
// above and the sale's panels below.
inline const engine::Vec3 kFinishView{0.0f, 8.3f, -21.0f};
inline const engine::Vec3 kFinishViewEuler{3.0f, 0.0f, 0.0f};

// The x of bucket `index` in a row of `count`.
inline float BucketX(size_t index, size_t count) {
    return (static_cast<float>(index) - 0.5f * static_cast<float>(count - 1)) * kBucketSpacing;
}

}  // namespace dyeshop_set
