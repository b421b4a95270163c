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
//   markers that the stations put on it (the aim, the burn warning); in the ironing view and the bonus series' view the room's
//   walls reach above the top of the screen.
// With DYESHOP_LAYOUT_SHOTS naming a folder, each state is also written there as a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bonus/BonusManager.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/gfx/Renderer.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderers.h"
#include "platform/ui/Widgets.h"
#include "platform/window/GlContext.h"
#include "shell/UIController.h"
#include "support/ShopLevel.h"

using engine::PixelRect;
using engine::SceneObject;
using engine::Vec3;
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
        level_ = std::make_unique<ShopLevel>(folder_->path(), scene, screen);
        where_ = "scene " + std::to_string(scene) + " at " + std::to_string(screen.width) + "x" +
                 std::to_string(screen.height);
        return *level_;
    }

    // Looks at the screen as it stands and reports every fault of the rules above.
    void Look(const std::string& state, bool garmentShown = true) {
        SCOPED_TRACE(where_ + ", " + state);
        engine::Scene& scene = level_->w.scene();
        const engine::Screen screen = level_->w.engine().screen();
        // The interface is laid out in screen pixels whatever the picture's size: a small picture
        // is enough to learn what was drawn; one kept is drawn at half the screen's size.
        const char* shots = std::getenv("DYESHOP_LAYOUT_SHOTS");
        const int shrink = shots ? 2 : 4;
        auto picture = renderer_->CaptureScene(scene, screen.width / shrink, screen.height / shrink);
        if (shots) {
            const std::string file = std::string(shots) + "/layout-" + state + "-" + std::to_string(screen.width) + "x" +
                                     std::to_string(screen.height) + "-scene" + std::to_string(level_->w.sceneIndex()) + ".png";
            EXPECT_TRUE(engine::WritePng(*picture, file));
        }
        const SceneObject* popups = level_->m->ui->expressionStaticHolder.Get();
        std::vector<engine::DrawnWidget> shown;
        for (const auto& d : renderer_->DrawnInterface())
            if (!IsAncestor(popups, d.object)) shown.push_back(d);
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
        const engine::Camera* camera = engine::Camera::main(level_->w.scene());
        ASSERT_NE(camera, nullptr);
        const auto* renderer = level_->garment->meshObj->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        const auto box = ScreenBox(*camera, renderer->bounds());
        ASSERT_TRUE(box.has_value()) << "the garment is behind the camera";
        EXPECT_TRUE(OnScreen(*box, screen)) << "the garment " << Describe(*box) << " is not whole on the screen";
        // The markers the stations put on the garment: the aim, and the burn warning round the iron.
        const SceneObject* markers[] = {level_->m->crossheir.Get(), level_->m->ironMeter.Get()};
        for (const auto& d : shown) {
            if (std::any_of(std::begin(markers), std::end(markers),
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

    // From the open level-complete panel: the match, the end stars, the buyer, then the sale and
    // the unlock ring.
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
        ASSERT_TRUE(l.WaitFor([&] { return l.m->soldStamp->activeSelf(); }, 10.0f));
        l.Seconds(4.0f);  // the ring comes 2 s after the stamp (2.5 s for a celebrity) and counts for 1 s
        Look(buyer + "-sale", false);
    }

    std::unique_ptr<TempFolder> folder_;
    std::unique_ptr<ShopLevel> level_;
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
