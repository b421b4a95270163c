// What a player sees of the dye shop's interface, on a 1080 x 1920 and a 1080 x 2400 phone: in every
// panel state of the real levels, no text or picture that shows overlaps another or leaves the
// screen, and the garment is whole on screen and clear of the interface.
//
// What is looked at is what the renderer drew (texts by their ink, pictures by their filled part;
// nothing hidden, disabled or transparent). The rules:
// - Everything lies within the screen, give or take kSlack pixels.
// - Two things overlap when they share more than kSlack pixels each way. Allowed, and only these:
//   a widget over one of its ancestors (a label on its button, the fill on its bar: drawn on its
//   own backdrop); two siblings with the same rect (a star's lit picture over its dim one); the
//   parts of one slider (its handle rides on its fill); and the pairs of kDrawnOnPurpose. The
//   popups that fly over the interface for a second (praise and cash) are left out.
// - The garment's box on the screen lies within the screen and overlaps nothing but the aiming
//   markers that the stations put on it (the aim, the burn warning); in the cutting level the
//   garment is the shirt, then the fabric it becomes, then the finished product. In the ironing
//   view and the bonus series' view the room's walls reach above the top of the screen.
// With DYESHOP_LAYOUT_SHOTS naming a folder, each state is also written there as a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "behaviours/BezierFollowScript.h"
#include "bonus/BonusManager.h"
#include "bonus/TnD_BonusObject.h"
#include "cutting/TnD_CuttingLevel.h"
#include "cutting/TnD_CuttingManager.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/gfx/Renderer.h"
#include "platform/packages/slicing/Slicing.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Widgets.h"
#include "platform/window/GlContext.h"
#include "scenes/DyeShopScene.h"
#include "shell/UIController.h"
#include "support/ShopLevel.h"

using engine::PixelRect;
using engine::SceneObject;
using engine::Vec3;
using testing_support::Finger;
using testing_support::GameWorld;
using testing_support::ShopLevel;
using testing_support::TempFolder;

namespace {

constexpr float kSlack = 4.0f;  // pixels: anti-aliased edges and outlines that only touch
const engine::Screen kScreens[] = {{1080, 1920}, {1080, 2400}};

// A backdrop and what stands on it that cannot be one tree: the income figure stands on the reward
// banner while the income counts, and stays, as "SOLD", once the banner has gone.
const std::pair<std::string_view, std::string_view> kDrawnOnPurpose[] = {{"rewardBanner", "incomeMoneyTxt"}};

std::string NameOf(const SceneObject* object) {
    std::string name = object->name();
    for (const SceneObject* p = object->parent(); p != nullptr && p->GetComponent<engine::Canvas>() == nullptr;
         p = p->parent())
        name = p->name() + "/" + name;
    return name;
}

bool IsAncestor(const SceneObject* ancestor, const SceneObject* object) {
    for (const SceneObject* p = object->parent(); p != nullptr; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

float Overlap(float lo1, float hi1, float lo2, float hi2) { return std::min(hi1, hi2) - std::max(lo1, lo2); }

bool Overlaps(const PixelRect& a, const PixelRect& b) {
    return Overlap(a.x, a.xMax(), b.x, b.xMax()) > kSlack && Overlap(a.y, a.yMax(), b.y, b.yMax()) > kSlack;
}

const engine::Slider* SliderOf(const SceneObject* object) {
    for (const SceneObject* p = object; p != nullptr; p = p->parent())
        if (const auto* slider = p->GetComponent<engine::Slider>()) return slider;
    return nullptr;
}

bool DrawnOnPurpose(const SceneObject* a, const SceneObject* b) {
    for (const auto& [backdrop, on] : kDrawnOnPurpose)
        if ((a->name() == backdrop && b->name() == on) || (a->name() == on && b->name() == backdrop)) return true;
    return false;
}

bool SameRect(const PixelRect& a, const PixelRect& b) {
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 && std::abs(a.width - b.width) <= 1 &&
           std::abs(a.height - b.height) <= 1;
}

std::string Describe(const PixelRect& r) {
    std::ostringstream out;
    out << "[" << static_cast<int>(r.x) << ".." << static_cast<int>(r.xMax()) << " x " << static_cast<int>(r.y) << ".."
        << static_cast<int>(r.yMax()) << "]";
    return out.str();
}

bool OnScreen(const PixelRect& r, const engine::Screen& s) {
    return r.x >= -kSlack && r.y >= -kSlack && r.xMax() <= s.width + kSlack && r.yMax() <= s.height + kSlack;
}

// The screen box of a world box seen by `camera`; nothing when part of it lies behind the camera.
std::optional<PixelRect> ScreenBox(const engine::Camera& camera, const engine::Bounds& b) {
    const Vec3 lo = b.min(), hi = b.max();
    PixelRect box;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
        const Vec3 s = camera.WorldToScreenPoint(p);
        if (s.z <= 0.0f) return std::nullopt;
        if (corner == 0) box = {s.x, s.y, 0, 0};
        const float x0 = std::min(box.x, s.x), y0 = std::min(box.y, s.y);
        box = {x0, y0, std::max(box.xMax(), s.x) - x0, std::max(box.yMax(), s.y) - y0};
    }
    return box;
}

// The box around what `object` and its tree draw in the world: its meshes, skinned meshes and
// sprites that show, a sprite by its shape (a picture's clear margin is not the garment); nothing
// when it draws none.
std::optional<engine::Bounds> DrawnBox(const SceneObject& object) {
    std::optional<engine::Bounds> box;
    auto add = [&](const Vec3& p) {
        if (!box) box = engine::Bounds{p, Vec3(0.0f)};
        box->Encapsulate(p);
    };
    auto addBox = [&](const auto* renderer) {
        if (!renderer->enabled) return;
        add(renderer->bounds().min());
        add(renderer->bounds().max());
    };
    for (const auto* r : object.GetComponentsInChildren<engine::MeshRenderer>()) addBox(r);
    for (const auto* r : object.GetComponentsInChildren<engine::SkinnedMeshRenderer>()) addBox(r);
    for (const auto* r : object.GetComponentsInChildren<engine::SpriteRenderer>()) {
        if (!r->enabled || !r->sprite) continue;
        for (const engine::Vec2& v : r->sprite->vertices()) add(r->gameObject().transform().TransformPoint(Vec3(v, 0.0f)));
    }
    return box;
}

// The cutting bonus level, with a finger to play it and the camera's pictures that make its fabric.
struct CuttingLevel {
    CuttingLevel(const std::filesystem::path& folder, engine::Screen screen) : w(folder, 10, 1, screen), finger(w) {
        w.Step(2);
        garment = w.Find<TnD_BonusObject>();
        manager = w.Find<TnD_CuttingManager>();
    }
    void Seconds(float s) { w.Step(static_cast<int>(s * 60.0f + 0.5f)); }
    // Down into the bucket at `x` to `depth` below the dye and back out, slowly enough to dye.
    void Dip(float x, float depth) {
        engine::SceneObject& g = garment->gameObject();
        EXPECT_TRUE(finger.DragTo(g, {x, 1.0f}, 0.05f));
        EXPECT_TRUE(finger.DragTo(g, {x, -depth}, 0.05f, 900, 12.0f));
        EXPECT_TRUE(finger.DragTo(g, {x, 1.0f}, 0.05f, 900, 12.0f));
        finger.Release();
    }
    GameWorld w;
    Finger finger;
    TnD_BonusObject* garment = nullptr;
    TnD_CuttingManager* manager = nullptr;
};

class ShopLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        context_ = engine::GlContext::CreateOffscreen(error);
        if (!context_) {
            skipReason_ = "no OpenGL context here (" + error + ")";
            return;
        }
        renderer_ = std::make_unique<engine::GlRenderer>();
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        context_.reset();
    }
    void SetUp() override {
        if (!context_) GTEST_SKIP() << skipReason_;
        ASSERT_TRUE(renderer_->ok());
        ASSERT_TRUE(renderer_->font().loaded) << "texts are measured by their ink";
    }

    // Launches `scene` on `screen`, with `store` as the saved progress when given.
    ShopLevel& Open(int scene, engine::Screen screen, const std::string& store = "") {
        folder_ = std::make_unique<TempFolder>();
        if (!store.empty()) std::ofstream(folder_->path() / "prefs.json", std::ios::trunc) << store;
        cutting_.reset();
        level_ = std::make_unique<ShopLevel>(folder_->path(), scene, screen);
        Watch(level_->w, *level_->m->ui, level_->garment ? level_->garment->meshObj.Get() : nullptr);
        markers_ = {level_->m->crossheir.Get(), level_->m->ironMeter.Get()};
        return *level_;
    }

    // Launches the cutting level on `screen`; its fabric is a picture this test's renderer takes.
    CuttingLevel& OpenCutting(engine::Screen screen) {
        folder_ = std::make_unique<TempFolder>();
        level_.reset();
        cutting_ = std::make_unique<CuttingLevel>(folder_->path(), screen);
        UIController* ui = cutting_->w.Find<UIController>();
        EXPECT_TRUE(ui != nullptr && cutting_->garment != nullptr && cutting_->manager != nullptr);
        Watch(cutting_->w, *ui, &cutting_->garment->gameObject());
        markers_.clear();
        return *cutting_;
    }

    // The world looked at, its popups, and what the garment is now (nothing: no garment to look at).
    void Watch(GameWorld& world, const UIController& ui, const SceneObject* garment) {
        world_ = &world;
        popups_ = ui.expressionStaticHolder.Get();
        garment_ = garment;
        const engine::Screen screen = world.engine().screen();
        where_ = "scene " + std::to_string(world.sceneIndex()) + " at " + std::to_string(screen.width) + "x" +
                 std::to_string(screen.height);
    }
    void Watch(const SceneObject* garment) { garment_ = garment; }

    // Looks at the screen as it stands and reports every fault of the rules above.
    void Look(const std::string& state, bool garmentShown = true) {
        SCOPED_TRACE(where_ + ", " + state);
        engine::Scene& scene = world_->scene();
        const engine::Screen screen = world_->engine().screen();
        // The interface is laid out in screen pixels whatever the picture's size: a small picture
        // is enough to learn what was drawn; one kept is drawn at half the screen's size.
        const char* shots = std::getenv("DYESHOP_LAYOUT_SHOTS");
        const int shrink = shots ? 2 : 4;
        auto picture = renderer_->CaptureScene(scene, screen.width / shrink, screen.height / shrink);
        if (shots) {
            const std::string file = std::string(shots) + "/layout-" + state + "-" + std::to_string(screen.width) + "x" +
                                     std::to_string(screen.height) + "-scene" + std::to_string(world_->sceneIndex()) + ".png";
            EXPECT_TRUE(engine::WritePng(*picture, file));
        }
        std::vector<engine::DrawnWidget> shown;
        for (const auto& d : renderer_->DrawnInterface())
            if (!IsAncestor(popups_, d.object)) shown.push_back(d);
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(OnScreen(shown[i].rect, screen))
                << NameOf(shown[i].object) << " " << Describe(shown[i].rect) << " leaves the screen";
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const auto &a = shown[i], &b = shown[j];
                if (a.object == b.object || IsAncestor(a.object, b.object) || IsAncestor(b.object, a.object)) continue;
                if (a.object->parent() == b.object->parent() && SameRect(a.rect, b.rect)) continue;
                if (SliderOf(a.object) != nullptr && SliderOf(a.object) == SliderOf(b.object)) continue;
                if (DrawnOnPurpose(a.object, b.object)) continue;
                EXPECT_FALSE(Overlaps(a.rect, b.rect)) << NameOf(a.object) << " " << Describe(a.rect) << " overlaps "
                                                       << NameOf(b.object) << " " << Describe(b.rect);
            }
        }
        if (garmentShown) LookAtGarment(shown, screen);
    }

    void LookAtGarment(const std::vector<engine::DrawnWidget>& shown, const engine::Screen& screen) {
        const engine::Camera* camera = engine::Camera::main(world_->scene());
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(garment_, nullptr);
        const auto drawn = DrawnBox(*garment_);
        ASSERT_TRUE(drawn.has_value()) << "the garment " << garment_->name() << " draws nothing";
        const auto box = ScreenBox(*camera, *drawn);
        ASSERT_TRUE(box.has_value()) << "the garment is behind the camera";
        EXPECT_TRUE(OnScreen(*box, screen)) << "the garment " << Describe(*box) << " is not whole on the screen";
        // The markers the stations put on the garment: the aim, and the burn warning round the iron.
        for (const auto& d : shown) {
            if (std::any_of(markers_.begin(), markers_.end(),
                            [&](const SceneObject* marker) { return marker == d.object || IsAncestor(marker, d.object); }))
                continue;
            EXPECT_FALSE(Overlaps(*box, d.rect))
                << "the garment " << Describe(*box) << " lies under " << NameOf(d.object) << " " << Describe(d.rect);
        }
    }

    // The room's walls reach above the top of the screen: the shop's background never shows over
    // them. Their top edges (the back wall's and the side wall's) are looked at point by point.
    void LookAtTheWalls() {
        const engine::Camera* camera = engine::Camera::main(level_->w.scene());
        const SceneObject* room = level_->w.scene().Find("Room");
        ASSERT_TRUE(camera != nullptr && room != nullptr);
        const engine::Bounds b = room->GetComponent<engine::MeshRenderer>()->bounds();
        const engine::Screen screen = level_->w.engine().screen();
        float lowest = std::numeric_limits<float>::infinity();
        Vec3 where(0.0f);
        for (int i = 0; i <= 40; ++i) {
            const float f = static_cast<float>(i) / 40.0f;
            for (const Vec3& top : {Vec3(b.min().x + f * b.size().x, b.max().y, b.max().z),
                                    Vec3(b.min().x, b.max().y, b.min().z + f * b.size().z)}) {
                const Vec3 s = camera->WorldToScreenPoint(top);
                if (s.z <= 0.0f || s.x < 0.0f || s.x > static_cast<float>(screen.width)) continue;  // out of view
                if (s.y < lowest) lowest = s.y, where = top;
            }
        }
        EXPECT_GE(lowest, static_cast<float>(screen.height))
            << where_ << ": the wall's top at (" << where.x << ", " << where.y << ", " << where.z << ") shows at y " << lowest;
    }

    // Presses complete until the stage is `stage`, then lets the station settle (the moves, the
    // camera's turn and the palettes' delays); false if it never comes.
    bool PlayTo(Stage stage, float settle = 3.0f) {
        ShopLevel& l = *level_;
        for (int f = 0; f < 60 * 40 && l.m->curStage != stage; ++f) {
            if (l.m->valueAdPanel->activeSelf()) {
                l.w.Click("acceptBtn");
                continue;
            }
            engine::Button& complete = *l.m->completeBtn;
            if (complete.gameObject().activeInHierarchy() && complete.interactable && f % 90 == 89) l.w.Click("completeBtn");
            l.w.Step();
        }
        l.Seconds(settle);
        return l.m->curStage == stage;
    }

    // Dyes the design's bands as asked: perfectly for a celebrity, else only the first band.
    bool Dye(bool perfect) {
        ShopLevel& l = *level_;
        const DyeDesign design = l.garment->designatedColors;
        if (design.empty()) return true;
        bool ok = l.Dip(design[0].dyeColor, design[0].dyeAmount + (perfect ? 0.3f : 0.0f));
        // A careful dyer comes at each further band from a little short of it.
        for (size_t k = 1; perfect && k < design.size(); ++k)
            ok = l.Dip(design[k].dyeColor, design[k].dyeAmount - 0.25f) && l.Dip(design[k].dyeColor, design[k].dyeAmount) && ok;
        l.Seconds(1.5f);  // the popups land and the garment hangs still
        return ok;
    }

    // From the open level-complete panel: the match, the end stars, the buyer, then the sale: the
    // garment straightened and centred over the bag, and once it has gone into it, the stamp and
    // the unlock ring with the bag handed over, clear of the buyer's texts.
    void LookThroughTheEnd(const std::string& buyer) {
        ShopLevel& l = *level_;
        l.PlayStationsThrough(false);
        ASSERT_TRUE(l.m->ui->levelCompletePanel->activeSelf());
        l.Seconds(2.0f);
        Look("complete");
        ASSERT_TRUE(l.WaitForSellButton());
        l.Seconds(0.6f);  // the sale buttons pop up
        Look(buyer);
        l.w.Click("sellBtn");
        l.Seconds(0.75f);  // straightened; it goes into the bag after a second
        Look(buyer + "-to-the-bag");
        ASSERT_TRUE(l.WaitFor([&] { return l.m->soldStamp->activeSelf(); }, 10.0f));
        l.Seconds(4.0f);  // the ring comes 2 s after the stamp (2.5 s for a celebrity) and counts for 1 s
        EXPECT_FALSE(DrawnBox(*l.garment->meshObj).has_value()) << "the sold garment shows outside its bag";
        const SceneObject* bag = l.w.scene().FindWithTag("Bag");
        ASSERT_NE(bag, nullptr);
        Watch(bag);
        Look(buyer + "-sale");
    }

    std::unique_ptr<TempFolder> folder_;
    std::unique_ptr<ShopLevel> level_;
    std::unique_ptr<CuttingLevel> cutting_;
    GameWorld* world_ = nullptr;
    const SceneObject* popups_ = nullptr;
    const SceneObject* garment_ = nullptr;
    std::vector<const SceneObject*> markers_;
    std::string where_;
    static inline std::unique_ptr<engine::GlContext> context_;
    static inline std::unique_ptr<engine::GlRenderer> renderer_;
    static inline std::string skipReason_;
};

}  // namespace

TEST_F(ShopLayout, TheStartTheDyeAndAnOrdinarySaleLeaveNothingOverlapping) {
    for (const engine::Screen& screen : kScreens) {
        ShopLevel& l = Open(1, screen);
        l.Seconds(0.5f);
        Look("start");
        l.w.Click("settingsBtn");
        Look("settings", false);  // a sheet over the shop
        l.w.Click("closeSettingsBtn");
        l.TapToStart();
        l.Seconds(0.5f);
        Look("dye");
        ASSERT_TRUE(Dye(false));
        Look("dyed");
        l.Seconds(4.0f);
        Look("dyed-hanging");  // the garment does not drift up under the HUD once let go
        l.w.Click("completeBtn");
        LookThroughTheEnd("customer");
        EXPECT_EQ(l.m->unlockablePercentage->text, "50%");
    }
}

TEST_F(ShopLayout, TheCelebritysSaleAndTheNewModeMessageLeaveNothingOverlapping) {
    for (const engine::Screen& screen : kScreens) {
        ShopLevel& l = Open(1, screen, R"({"UnlockableFill": 50})");
        l.TapToStart();
        ASSERT_TRUE(Dye(true));
        ASSERT_EQ(l.m->starsCollected, 3);
        l.w.Click("completeBtn");
        LookThroughTheEnd("celebrity");
        EXPECT_EQ(l.m->unlockablePercentage->text, "NEW MODE\nUNLOCKED!");
    }
}

TEST_F(ShopLayout, TheIronTheStencilTheOfferAndTheStencilStickersLeaveNothingOverlapping) {
    for (const engine::Screen& screen : kScreens) {
        ShopLevel& l = Open(9, screen);
        l.TapToStart();
        ASSERT_TRUE(Dye(false));
        Look("dyed-three-buckets");
        ASSERT_TRUE(PlayTo(Stage::Ironing));
        Look("ironing");
        LookAtTheWalls();
        l.finger.Press(l.ScreenCentre());  // held down too long, the iron burns
        l.Seconds(3.5f);
        ASSERT_TRUE(l.m->ironMeter->activeInHierarchy());
        Look("burning");
        l.finger.Release();
        ASSERT_TRUE(PlayTo(Stage::SprayStencil));
        Look("spray-stencil");
        l.w.Click("completeBtn");
        l.Seconds(0.5f);
        ASSERT_TRUE(l.m->valueAdPanel->activeSelf());
        Look("sticker-offer", false);  // the offer is a sheet over the station
        ASSERT_TRUE(PlayTo(Stage::StickerStencil));
        Look("sticker-stencil");
        LookThroughTheEnd("after-stations");
    }
}

TEST_F(ShopLayout, TheStickersAfterTheIronAndTheFinishAfterTheIronLeaveNothingOverlapping) {
    for (const engine::Screen& screen : kScreens) {
        {
            ShopLevel& l = Open(7, screen);
            l.TapToStart();
            ASSERT_TRUE(Dye(false));
            ASSERT_TRUE(PlayTo(Stage::StickerStencil));
            Look("sticker-after-iron");
        }
        {
            // The camera comes to the finish from the iron it followed.
            ShopLevel& l = Open(2, screen);
            l.TapToStart();
            ASSERT_TRUE(Dye(false));
            l.PlayStationsThrough(false);
            ASSERT_TRUE(l.m->ui->levelCompletePanel->activeSelf());
            l.Seconds(2.0f);
            Look("complete-after-iron");
        }
    }
}

TEST_F(ShopLayout, TheFreehandStationsWithTheirPaletteAndFlipButtonLeaveNothingOverlapping) {
    for (const engine::Screen& screen : kScreens) {
        {
            ShopLevel& l = Open(8, screen);
            l.TapToStart();
            ASSERT_TRUE(Dye(false));
            ASSERT_TRUE(PlayTo(Stage::StickerFree));
            Look("sticker-free");
            l.PlayStationsThrough(false);  // a freehand stage goes straight on to the finish
            ASSERT_TRUE(l.m->ui->levelCompletePanel->activeSelf());
            l.Seconds(2.0f);
            Look("complete-after-freehand");
        }
        {
            ShopLevel& l = Open(11, screen);
            l.TapToStart();
            l.Seconds(0.5f);
            if (l.m->curStage == Stage::Dye) {
                ASSERT_TRUE(Dye(false));  // a dye stage before the freehand work
            }
            ASSERT_TRUE(PlayTo(Stage::SprayFree));
            Look("spray-free");
        }
    }
}

// The end screens the other kinds of level share the interface with: the glider's finish (the same
// level-complete panel the weighing scale opens) and the bonus series' end screen, whose room is
// also seen from a camera that must not look over its walls.
TEST_F(ShopLayout, TheGlidersFinishAndTheSeriesEndScreenLeaveNothingOverlapping) {
    for (const engine::Screen& screen : kScreens) {
        {
            ShopLevel& l = Open(12, screen);
            const engine::Vec2 centre{screen.width * 0.5f, screen.height * 0.47f};
            l.Seconds(2.6f);
            l.finger.Press(centre);  // jump, and glide as long as the finger stays down
            l.Seconds(16.5f);
            l.finger.Release();
            ASSERT_TRUE(l.WaitFor([&] { return l.m->ui->levelCompletePanel->activeSelf(); }, 10.0f));
            l.Seconds(2.0f);
            Look("glider-finish", false);
        }
        {
            ShopLevel& l = Open(5, screen);
            l.TapToStart();
            l.Seconds(3.0f);  // the first garment comes to the line
            LookAtTheWalls();
            // The series runs out of dips at once rather than after thirty of them: the end screen
            // is the one a careless player meets.
            l.w.Find<BonusManager>()->dipsCounter = 0;
            l.w.Click("nextBtn");
            l.Seconds(1.5f);
            ASSERT_TRUE(l.m->ui->levelCompleteText->text == "BONUS FAILED!");
            Look("series-failed", false);
        }
    }
}

// The cutting level shares the shop's interface and adds its own: the tip, the cutting button, the
// undo, restart and finish buttons under the fabric, and the scored cut on the level-complete
// panel with the product revealed between the score and the income.
TEST_F(ShopLayout, TheCuttingLevelFromDyeingToTheRevealedProductLeavesNothingOverlapping) {
    renderer_->InstallCameraHook();  // the fabric is this renderer's picture of the shirt
    for (const engine::Screen& screen : kScreens) {
        CuttingLevel& c = OpenCutting(screen);
        c.Seconds(0.5f);
        Look("cut-start");
        c.finger.Click("startTap");
        c.w.Step();
        Look("cut-dye");
        c.Dip(dyeshop_set::BucketX(0, 3) + 0.9f, 4.0f);
        c.Dip(dyeshop_set::BucketX(1, 3), 2.0f);
        c.Seconds(1.0f);
        Look("cut-dyed");
        c.finger.Click("cuttingBtn");
        c.Seconds(2.7f);  // the picture, then the fabric laid on the mat and the scissor let go
        SceneObject* fabric = c.w.scene().FindWithTag("Fabric");
        ASSERT_NE(fabric, nullptr);
        Watch(fabric);
        Look("cut-fabric");
        // Mid-cut: the finger held, the scissor across the fabric with its trail and wool.
        const auto* slicer = c.manager->Scissor->GetComponent<engine::slicing::TrackedSlicer2D>();
        ASSERT_NE(slicer, nullptr);
        c.finger.Press({540, 700});
        for (int f = 0; f < 60 * 30 && slicer->slicesMade() < 2; ++f) c.w.Step();
        c.Seconds(0.3f);
        Watch(c.w.scene().FindWithTag("Fabric"));
        Look("cut-scissor");
        const auto* path = c.manager->Scissor->GetComponent<BezierFollowScript>();
        ASSERT_NE(path, nullptr);
        for (int f = 0; f < 60 * 60 && !path->hasEnded; ++f) c.w.Step();
        c.finger.Release();
        c.Seconds(0.5f);
        c.finger.Click("finishBtn");
        c.Seconds(TnD_CuttingLevel::kRevealSeconds + 2.5f);  // the reveal, then the income's count-up
        SceneObject* product = c.w.scene().Find("Final Product");
        ASSERT_NE(product, nullptr);
        Watch(product);
        Look("cut-complete");
        EXPECT_EQ(c.w.Find<UIController>()->levelCompleteText->text, "100% MATCH!");
    }
}
