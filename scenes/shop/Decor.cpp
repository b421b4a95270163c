// The shop's decoration, and the design card that shows the guide when pressed: a wall fan whose
// blades turn about its hub, a shelf of thread spools each dyed a colour of its own at random, and
// the shelf itself, a plain colour nothing changes. None of it takes part in the play.
#include "behaviours/OnImageClick.h"
#include "behaviours/RandomColor.h"
#include "behaviours/RotateAroundPoint.h"
#include "behaviours/SimpleColor.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/ui/Widgets.h"
#include "scenes/kit/Kit.h"
#include "scenes/shop/ShopBuild.h"

using engine::Color;
using engine::Scene;
using engine::Vec3;

namespace {

// The back wall's face, as the room stands (world z).
constexpr float kBackWallZ = 11.9f;

// Thread colours of the shop's own dyes and a few more.
const std::vector<Color> kThreadColours = {
    {0.86f, 0.2f, 0.25f, 1}, {0.98f, 0.78f, 0.2f, 1}, {0.2f, 0.45f, 0.9f, 1},  {0.3f, 0.75f, 0.4f, 1},
    {0.65f, 0.35f, 0.8f, 1}, {0.98f, 0.55f, 0.7f, 1}, {0.95f, 0.95f, 0.92f, 1}, {0.2f, 0.7f, 0.75f, 1},
};

// A fan on the back wall: three blades that orbit the hub, each turning with its orbit.
void BuildWallFan(Scene& scene, const Vec3& hubAt) {
    const auto metal = kit::MakeMaterial("FanMetal", Color{0.75f, 0.77f, 0.8f, 1}, 0.6f);
    auto& hub = kit::MeshObject(scene, nullptr, "FanHub", engine::Mesh::Sphere(0.28f, 16, 10), metal, hubAt);
    kit::MeshObject(scene, nullptr, "FanGuard", engine::Mesh::Box({0.25f, 0.25f, 0.5f}), metal, hubAt + Vec3(0, 0, 0.3f));
    const auto blade = kit::MakeMaterial("FanBlade", Color{0.93f, 0.92f, 0.88f, 1}, 0.3f);
    for (int i = 0; i < 3; ++i) {
        const float angle = 120.0f * static_cast<float>(i);
        auto& b = kit::MeshObject(scene, nullptr, "FanBlade", engine::Mesh::Box({1.3f, 0.32f, 0.04f}), blade,
                                  hubAt + Vec3(0.8f, 0, -0.05f));
        b.transform().RotateAround(hubAt, engine::kForward, angle);
        auto& spin = b.AddComponent<RotateAroundPoint>();
        spin.point = hub;
        spin.dir = engine::kForward;  // the fan faces the room
        spin.turnRate = 4.0f;
    }
}

// A plain shelf on the back wall with a row of spools, each of a random thread colour.
void BuildSpoolShelf(Scene& scene, const Vec3& shelfAt) {
    auto& shelf = kit::MeshObject(scene, nullptr, "SpoolShelf", engine::Mesh::Box({3.8f, 0.15f, 0.6f}),
                                  kit::MakeMaterial("Shelf", Color{0.55f, 0.38f, 0.25f, 1}, 0.2f), shelfAt);
    shelf.AddComponent<SimpleColor>();
    const auto thread = kit::MakeMaterial("Thread", Color::White(), 0.35f);
    constexpr size_t kSpools = 6;
    for (size_t i = 0; i < kSpools; ++i) {
        auto& spool = kit::MeshObject(scene, nullptr, "Spool", engine::Mesh::Sphere(0.26f, 14, 10), thread,
                                      shelfAt + Vec3(kit::RowOffset(i, kSpools, 0.6f), 0.38f, 0), Vec3(0.0f),
                                      {1.0f, 1.35f, 1.0f});
        spool.AddComponent<RandomColor>().colors = kThreadColours;
    }
}

// Pressing the design card shows (or hides) the design on the garment, as the guide button does.
void WireDesignCard(const DyeShopSet& set, DI_Manager& manager) {
    engine::SceneObject* card = manager.matchImage.Get();
    if (card == nullptr || set.player == nullptr) return;
    if (auto* image = card->GetComponent<engine::Image>()) image->raycastTarget = true;
    card->AddComponent<OnImageClick>().onClick.AddListener<DI_Player>(*set.player,
                                                                     [](DI_Player& garment) { garment.ToggleGuide(); });
}

}  // namespace

namespace shop {

void BuildDecor(ShopBuild& b) {
    BuildWallFan(b.scene, {6.2f, 5.6f, kBackWallZ - 0.3f});
    BuildSpoolShelf(b.scene, {-5.4f, 6.0f, kBackWallZ - 0.35f});
    WireDesignCard(b.set, b.manager);
}

}  // namespace shop
