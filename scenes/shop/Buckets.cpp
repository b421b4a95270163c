// The level's dyes in a row of buckets, and the floor and the buckets as solid things for the
// dragged garment.
#include <algorithm>
#include <cmath>
#include <string>

#include "dyeshop/ShopSolids.h"

#include "platform/core/Log.h"
#include "platform/render/MeshRenderers.h"
#include "scenes/kit/Kit.h"
#include "scenes/models/Props.h"
#include "scenes/shop/ShopBuild.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec3;
using namespace dyeshop_set;

namespace {

constexpr float kBucketHeight = 2.2f;
// The dye stands a little under the rim's top, so the lip reads.
constexpr float kDyeLevel = -0.06f;
// The trigger: from the surface down to the garment's lowest pivot, and deep enough towards +z to
// keep the garment, which drifts back by 2 as it sinks. Its width is the mouth's less the
// garment's dipping box, so the garment is in the dye exactly while its middle is over the mouth
// (and a garment at a side bucket's dipping channel, its inner edge, never reaches the
// neighbour's trigger).
constexpr float kTriggerBottom = -10.0f;
constexpr float kTriggerFront = -0.9f, kTriggerBack = 2.6f;
float TriggerHalfWidth() { return shop::BucketMouthRadius() - kDipBoxHalfWidth; }

}  // namespace

namespace shop {

float BucketMouthRadius() { return models::BucketDyeRadius(kBucketRadius); }

void BuildBuckets(ShopBuild& b) {
    const DyeShopLevel& level = b.level;
    if (level.buckets.empty()) engine::LogWarning("scenes", "dye shop: the level has no dye buckets");
    auto& row = b.scene.CreateObject("Buckets");
    const auto pail = models::Bucket(kBucketRadius, kBucketHeight);
    auto disc = models::DyeSurface(models::BucketDyeRadius(kBucketRadius));
    for (auto& v : disc->vertices) v.y += kDyeLevel;
    disc->RecalculateBounds();
    const auto pailMaterial = kit::MakeMaterial("Pail", Color::White(), 0.45f);
    for (size_t i = 0; i < level.buckets.size(); ++i) {
        auto& bucket = kit::PlacedObject(b.scene, &row, "Bucket" + std::to_string(i),
                                         {BucketX(i, level.buckets.size()), 0.0f, 0.0f});
        bucket.set_tag("Respawn");
        // The dye: its material's base colour is the colour the garment takes, compared exactly.
        kit::AddMesh(bucket, disc, {kit::MakeMaterial("Dye" + std::to_string(i), level.buckets[i], 0.85f)});
        kit::AddTriggerBox(bucket, {0.0f, 0.5f * kTriggerBottom, 0.5f * (kTriggerFront + kTriggerBack)},
                           {2.0f * TriggerHalfWidth(), -kTriggerBottom, kTriggerBack - kTriggerFront});
        kit::MeshObject(b.scene, &bucket, "Pail", pail, pailMaterial, Vec3(0.0f));
        b.set.buckets.push_back(&bucket);
    }
}

namespace {

// The half-width of the garment's body as high over its hem as a rim stands over the floor: what
// of it meets a bucket's side or rim.
float LowerBodyHalfWidth(const SceneObject& meshObj) {
    const auto* filter = meshObj.GetComponent<engine::MeshFilter>();
    if (filter == nullptr || !filter->sharedMesh) return 0.0f;
    const float lift = meshObj.transform().localPosition().y;  // the mesh's origin over the pivot
    float half = 0.0f;
    for (const Vec3& v : filter->sharedMesh->vertices)
        if (v.y + lift < -kFloorY) half = std::max(half, std::fabs(v.x));
    return half;
}

}  // namespace

void AddShopSolids(ShopBuild& b, SceneObject& garment, const SceneObject& meshObj) {
    if (b.set.buckets.empty()) return;
    auto& solids = garment.AddComponent<ShopSolids>();
    for (SceneObject* bucket : b.set.buckets)
        solids.buckets.push_back({bucket->transform().position().x, TriggerHalfWidth(), kBucketRadius});
    solids.rimY = 0.0f;
    solids.floorY = kFloorY;
    solids.bodyHalfWidth = LowerBodyHalfWidth(meshObj);
    solids.boxHalfWidth = kDipBoxHalfWidth;
}

}  // namespace shop
