/*
 * Builds dye-shop scenes through the game's own level builder and checks what the game relies on
 * by tag, child position, state name and measurement. A fixture loads the scene at index 1,
 * gathers its parts into one set of pointers and places the garment; each test makes its own
 * fixture, so nothing a test moves or dyes in a scene carries over. Some tests read the scene as
 * it was built. Others queue pointer events or clicks, or start the player's sequences directly,
 * and then step the world, because queued input and sequences only advance with frames. The loaded
 * assets are the one thing shared between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "behaviours/FollowScript.h"
#include "behaviours/LookAtScript.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/animation/Animator.h"
#include "platform/cloth/Cloth.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/ParticleSystem.h"
#include "scenes/DyeShopScene.h"
#include "scenes/SceneCatalog.h"
#include "scenes/art/Palette.h"
#include "scenes/art/Shapes.h"
#include "platform/packages/paint/Paint.h"
#include "platform/ui/Widgets.h"
#include "support/World.h"
#include "tools/DragMouseToMove.h"
#include "tools/TnD_Iron.h"
#include "tools/TnD_Stencil.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using testing_support::World;

namespace {

// Loads the assets on the first call and keeps them in function statics, so the returned reference
// stays valid for the whole run. If loading failed, each call records a test failure with the
// loader's message and hands back empty assets, so callers still get a usable reference.
const GameAssets& Assets() {
    static const auto loaded = LoadGameAssets(DefaultAssetFolder());
    EXPECT_TRUE(loaded.assets) << loaded.error;
    static const GameAssets empty;
    return loaded.assets ? *loaded.assets : empty;
}

// `buckets` may be at most 4, because the range is copied straight out of a four-colour array. The
// design uses the first two colours, so it can be matched from 2 buckets up.
DyeShopLevel Level(int buckets = 3) {
    DyeShopLevel level;
    const Color palette[4] = {{0.2f, 0.45f, 0.9f, 1}, {1, 0.8f, 0.2f, 1}, {0.9f, 0.2f, 0.25f, 1}, {0.3f, 0.8f, 0.4f, 1}};
    level.design = {{4.0f, palette[0]}, {2.0f, palette[1]}};
    level.buckets.assign(palette, palette + buckets);
    return level;
}

// Records the buckets whose triggers the garment's own collider enters.
class TriggerProbe final : public engine::Behaviour {
    ENGINE_COMPONENT(TriggerProbe)
public:
    // A history, not the current contact: leaving a bucket removes nothing, and entering the same
    // one twice leaves one name.
    std::set<std::string> entered;
    void OnTriggerEnter(engine::Collider& other) override { entered.insert(other.gameObject().name()); }
};

// A whole dye-shop scene of `level`, built as the game builds it (at build index 1, after an
// empty loader), with the garment placed. Its start panel is up until `TapToStart`.
struct SetFixture {
    // Declared before `world`, so it exists before the scene builder writes to it and is destroyed
    // after the world. The builder also holds `this`, so a fixture must stay where it was
    // constructed.
    DyeShopSet set;
    World world;
    // `level` and `garmentAt` are copied into the builder, but `assets` is held by reference and
    // must outlive the fixture. A test that passes its own assets has to declare them first.
    explicit SetFixture(DyeShopLevel level = Level(), Vec3 garmentAt = dyeshop_set::kGarmentStart,
                        const GameAssets& assets = Assets())
        : world({[](engine::Scene&) {},
                 [this, level, garmentAt, &assets](engine::Scene& s) {
                     LevelEntry entry;
                     entry.name = "Test Shop";
                     entry.dyeShop = level;
                     BuildLevelScene(s, entry, assets);
                     // Only the first build fills the set. A later build would otherwise swap
                     // these pointers for objects of another scene while the tests are still
                     // looking at the first one.
                     if (set.garment != nullptr) return;  // the game's pre-load of the next level
                     set = Collect(s);
                     set.garment->transform().set_position(garmentAt);
                     set.garment->AddComponent<TriggerProbe>();
                 }},
                false) {
        // The scene is built by the time this returns, so tests can use `set` without stepping
        // first.
        world.engine().scenes().LoadNow(1);
    }
    // The click is only queued here; the steps after it deliver it. Tests that drive the player's
    // sequences directly skip this tap and run with the start panel still up.
    void TapToStart() {
        world.Step(2);
        world.engine().input().QueueClick("startTap");
        world.Step(2);
    }
    // What the set holds, found as the game finds it.
    static DyeShopSet Collect(engine::Scene& s) {
        // Takes the scene as an argument because it runs inside the builder, on the scene just
        // built.
        DyeShopSet found;
        found.garment = s.FindWithTag("Player");
        found.player = s.FindObjectOfType<DI_Player>(true);
        found.camera = s.FindWithTag("MainCamera");
        found.env = s.FindWithTag("Env");
        found.buckets = s.FindObjectsWithTag("Respawn");
        // Sorted left to right, so that bucket i can be compared with colour i of the level and
        // with its neighbour i - 1, whatever order the tag search returns.
        std::sort(found.buckets.begin(), found.buckets.end(), [](SceneObject* a, SceneObject* b) {
            return a->transform().position().x < b->transform().position().x;
        });
        // The sprays are told apart only by child order: money first, confetti second. Swapping
        // them in the scene would swap them here without an error.
        if (auto* effects = s.Find("SaleEffects")) {
            found.moneySpray = effects->GetChild(0)->GetComponent<engine::ParticleSystem>();
            found.confettiSpray = effects->GetChild(1)->GetComponent<engine::ParticleSystem>();
        }
        return found;
    }
    engine::Scene& scene() { return world.scene(); }
    SceneObject& Tagged(const char* tag) {
        SceneObject* found = scene().FindWithTag(tag);
        EXPECT_NE(found, nullptr) << tag;
        return *found;
    }
};

// A missing animator or state machine counts as a missing state, so the caller gets a failed
// expectation instead of a null dereference. `FindState` gives an index, negative when there is no
// such state.
bool HasState(const engine::Animator* animator, const char* state) {
    return animator && animator->controller() && animator->controller()->FindState(state) >= 0;
}

}  // namespace

// Child positions are a contract here: the garment's mesh is child 0, its stencil mask child 1 and
// the camera's ironing target child 2. Reordering the children in the scene breaks the lookups
// even if every object is still there.
TEST(DyeShopScene, TheGameFindsEveryPartWhereItLooks) {
    SetFixture f;
    SceneObject& player = f.Tagged("Player");
    EXPECT_EQ(&player, f.set.garment);
    ASSERT_NE(f.set.player, nullptr);
    EXPECT_EQ(f.set.player->meshObj.Get(), player.GetChild(0));
    EXPECT_EQ(f.set.player->paintMask.Get(), player.GetChild(1));
    EXPECT_FALSE(player.GetChild(1)->activeSelf()) << "the stencil mask shows only while spraying through it";
    // The camera watches child 2 while ironing: the middle of the hanging garment.
    EXPECT_NEAR(player.GetChild(2)->transform().position().y, player.transform().position().y + 3.0f, 1e-4);

    // Holder 0 carries the spray cans and holder 1 the stampers, each with one tool per palette
    // slot in slot order.
    SceneObject& tools = f.Tagged("Tools");
    ASSERT_EQ(tools.childCount(), 2);
    // The holders come out at their stations; in each the first tool is in hand until the palette
    // picks another.
    for (int holder = 0; holder < 2; ++holder) {
        SCOPED_TRACE(holder);
        EXPECT_FALSE(tools.GetChild(holder)->activeSelf());
        ASSERT_EQ(tools.GetChild(holder)->childCount(), 8);
        // `activeSelf` is the tool's own switch. The first tool is on although its holder is off,
        // so it appears as soon as the holder is turned on.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(tools.GetChild(holder)->GetChild(i)->activeSelf(), i == 0) << i;
    }
    // Each can shows its colour slot's colour on material 1 of its first renderer.
    const auto& colors = art::kSprayColors;
    for (int i = 0; i < 8; ++i) {
        // The holders are still hidden at this point, so the search has to include inactive
        // objects.
        auto* renderer = tools.GetChild(0)->GetChild(i)->GetComponentInChildren<engine::MeshRenderer>(true);
        ASSERT_NE(renderer, nullptr);
        ASSERT_GE(renderer->materialCount(), 2u);
        EXPECT_TRUE(renderer->sharedMaterials[1]->color == colors[static_cast<size_t>(i)]) << i;
    }
    for (const auto& stamper : tools.GetChild(1)->children())
        EXPECT_TRUE(HasState(stamper->GetChild(0)->GetComponentInChildren<engine::Animator>(true), "TnD_Stamper_Seal"));

    SceneObject& iron = f.Tagged("Iron");
    ASSERT_NE(iron.GetChild(0), nullptr);
    EXPECT_FALSE(iron.GetChild(0)->activeSelf()) << "the iron shows only at its station";
    EXPECT_NE(iron.GetChild(0)->GetComponent<TnD_Iron>(), nullptr);

    SceneObject& stencil = f.Tagged("Stencil");
    EXPECT_NE(stencil.GetComponent<TnD_Stencil>(), nullptr);

    EXPECT_EQ(&f.Tagged("Env"), f.set.env);
    SceneObject& camera = f.Tagged("MainCamera");
    EXPECT_EQ(&camera, f.set.camera);
    EXPECT_EQ(camera.name(), "Main Camera");
    EXPECT_EQ(engine::Camera::main(f.scene()), camera.GetComponent<engine::Camera>());
    EXPECT_FALSE(camera.GetComponent<LookAtScript>()->enabled());
    EXPECT_FALSE(camera.GetComponent<FollowScript>()->enabled());
    ASSERT_NE(f.set.moneySpray, nullptr);
    ASSERT_NE(f.set.confettiSpray, nullptr);
    EXPECT_EQ(f.scene().FindWithTag("Bag"), nullptr) << "the bag is spawned at the sale";
}

TEST(DyeShopScene, EveryAnimationStateTheGamePlaysExists) {
    SetFixture f;
    auto* env = f.set.env->GetComponent<engine::Animator>();
    // Where `DI_Player` has a constant for a state the test uses it, so a rename there is checked
    // against the animation data. The states written as literals must be kept in step by hand.
    for (const char* state : {DI_Player::kEnvDyeToSpray, DI_Player::kEnvIronToSpray, DI_Player::kEnvIronToFinish,
                              DI_Player::kEnvSprayToFinish, "TnD_Env_CelebrityScreen"})
        EXPECT_TRUE(HasState(env, state)) << state;
    ASSERT_TRUE(env && env->controller());
    const int canIron = env->controller()->FindParameter("canIron");
    ASSERT_GE(canIron, 0);
    // The right name is not enough: a parameter of another type would pass the lookup above and
    // fail here.
    EXPECT_EQ(env->controller()->parameters[static_cast<size_t>(canIron)].type, engine::AnimatorParameterType::Trigger);

    auto* camera = f.set.camera->GetComponent<engine::Animator>();
    for (const char* state : {"Idle", "TnD_Camera_IroningToSpray", "TnD_Camera_PaintingToFinish"})
        EXPECT_TRUE(HasState(camera, state)) << state;
    EXPECT_EQ(camera->controller()->states[static_cast<size_t>(camera->controller()->FindState("Idle"))].clip, nullptr)
        << "the camera's idle state writes nothing";

    auto* garment = f.set.player->meshObj->GetComponent<engine::Animator>();
    ASSERT_TRUE(garment && garment->controller());
    const int dipped = garment->controller()->FindParameter("isDipped");
    ASSERT_GE(dipped, 0);
    EXPECT_EQ(garment->controller()->parameters[static_cast<size_t>(dipped)].type, engine::AnimatorParameterType::Bool);

    // This is the bag the player holds before the sale. It already carries the tag, yet the tag
    // search in the scene must not find it until it is spawned.
    ASSERT_NE(f.set.player->bag, nullptr);
    EXPECT_EQ(f.set.player->bag->tag(), "Bag");
    EXPECT_TRUE(HasState(f.set.player->bag->GetComponent<engine::Animator>(), "TnD_Bag_End"));
}

TEST(DyeShopScene, BucketsHoldTheLevelsDyesInTriggersFromTheSurfaceDown) {
    SetFixture f;
    const DyeShopLevel level = Level();
    ASSERT_EQ(f.set.buckets.size(), level.buckets.size());
    f.world.Step();
    for (size_t i = 0; i < f.set.buckets.size(); ++i) {
        SCOPED_TRACE(i);
        SceneObject& bucket = *f.set.buckets[i];
        EXPECT_EQ(bucket.tag(), "Respawn");
        auto* trigger = bucket.GetComponent<engine::BoxCollider>();
        ASSERT_TRUE(trigger && trigger->isTrigger());
        // The dye's surface is at height 0. The garment starts with its pivot at 1.5, so it is
        // clear of the dye until it is dragged below the rims.
        EXPECT_NEAR(trigger->bounds().max().y, 0.0f, 1e-5);
        EXPECT_NEAR(trigger->bounds().min().y, -10.0f, 1e-5);
        auto* dye = bucket.GetComponent<engine::Renderer>();
        ASSERT_NE(dye, nullptr);
        const Color c = dye->sharedMaterials[0]->color, want = level.buckets[i];
        // Equality is exact, so the colour must arrive unconverted. A trip through 8 bits would
        // turn 0.45 into 115/255, about 0.451, and fail.
        EXPECT_TRUE(c.r == want.r && c.g == want.g && c.b == want.b && c.a == want.a) << "the game compares dyes exactly";
        if (i > 0) {
            EXPECT_LT(f.set.buckets[i - 1]->GetComponent<engine::BoxCollider>()->bounds().max().x,
                      trigger->bounds().min().x)
                << "a garment is never in two buckets' dye at once";
        }
    }
}

// Each case starts the garment over a different x and pulls it down the screen. The expected names
// follow from the level's three buckets, numbered from the left.
TEST(DyeShopScene, AGarmentDraggedStraightDownEntersOnlyTheBucketUnderIt) {
    struct Case {
        float x;
        std::set<std::string> expected;
    } cases[] = {{0.0f, {"Bucket1"}}, {3.4f, {"Bucket2"}}, {-3.4f, {"Bucket0"}}, {1.7f, {}}};  // 1.7: between two
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        SetFixture f(Level(), {c.x, 1.5f, 0.0f});
        f.TapToStart();
        auto& camera = *engine::Camera::main(f.scene());
        // The grab point is 3 above the pivot, on the middle of the garment, turned into the
        // screen position a finger would touch.
        const Vec3 grab = camera.WorldToScreenPoint(f.set.garment->transform().position() + Vec3(0, 3, 0));
        auto& input = f.world.engine().input();
        input.QueuePointer(engine::PointerEvent::Down, {grab.x, grab.y});
        f.world.Step();
        // One move of 6 pixels a frame, so the garment passes through the heights in between
        // instead of jumping to the bottom. From a grab at y = 400 that makes 60 moves, the last
        // at 46.
        for (float y = grab.y; y > 40.0f; y -= 6.0f) {
            input.QueuePointer(engine::PointerEvent::Move, {grab.x, y});
            f.world.Step();
        }
        // No release is queued, so the garment is judged while the finger still holds it down,
        // after it has had time to catch up.
        f.world.Step(30);
        // On the rims the pivot is at exactly 0, level with the tops of the triggers, and the
        // empty expected set means that standing there must not count as a dip.
        if (c.expected.empty())
            EXPECT_EQ(f.set.garment->transform().position().y, 0.0f) << "between two buckets it stands on their rims";
        else
            EXPECT_LT(f.set.garment->transform().position().y, -4.0f) << "the garment goes deep";
        EXPECT_EQ(f.set.garment->GetComponent<TriggerProbe>()->entered, c.expected);
    }
}

TEST(DyeShopScene, TheHangingGarmentKeepsItsHemNearThePivot) {
    SetFixture f;
    // Three seconds at 60 frames a second, for the cloth to fall and settle before it is measured.
    f.world.Step(180);
    auto* cloth = f.set.player->meshObj->GetComponent<engine::Cloth>();
    ASSERT_NE(cloth, nullptr);
    EXPECT_TRUE(cloth->ownsMesh()) << "the cloth moves the mesh the garment shows and dyes";
    const auto& points = cloth->worldVertices();
    float lowest = 1e9f;
    for (const Vec3& p : points) lowest = std::min(lowest, p.y);
    // The drag stops the pivot at the rims, so a hem hanging far below the pivot would reach into
    // the dye while the garment only stands there. Up to 0.2 is allowed.
    EXPECT_GT(lowest, f.set.garment->transform().position().y - 0.2f);
}

TEST(DyeShopScene, TheDyeViewShowsEveryBucketOnAPortraitScreen) {
    for (int buckets : {2, 3, 4}) {
        SCOPED_TRACE(buckets);
        // No step is run in this test, so it judges the camera's pose as the level was built,
        // which has to suit each number of buckets.
        SetFixture f(Level(buckets));
        auto& camera = *engine::Camera::main(f.scene());
        for (SceneObject* bucket : f.set.buckets)
            for (float side : {-1.5f, 1.5f}) {
                // Points 1.5 to either side of a bucket's middle stand for its edges. Viewport
                // coordinates run from 0 to 1 across the screen, so anything outside that range is
                // cut off.
                const Vec3 v = camera.WorldToViewportPoint(bucket->transform().position() + Vec3(side, 0, 0));
                EXPECT_GT(v.x, 0.0f);
                EXPECT_LT(v.x, 1.0f);
            }
        const Vec3 collar = camera.WorldToViewportPoint(f.set.garment->transform().position() + Vec3(0, 6, 0));
        EXPECT_LT(collar.y, 1.0f);
    }
}

TEST(DyeShopScene, TheJourneyThroughTheStationsEndsWithTheGarmentInTheBag) {
    SetFixture f;
    f.world.Step();
    DI_Player& player = *f.set.player;
    // Steps a fixed number of frames and does not wait for the sequence to end. If a sequence is
    // made longer, its frame count here must grow too, or the checks will read a garment still on
    // its way.
    auto run = [&](engine::Sequence s, int frames) {
        player.StartSequence(std::move(s));
        f.world.Step(frames);
    };
    run(player.MoveToIroning(), 150);
    EXPECT_TRUE(player.iron->activeSelf());
    player.OnCompleteIron();
    f.world.Step(30);
    run(player.MoveIronToSpray(), 120);
    EXPECT_TRUE(player.sprayPainters->activeSelf());
    EXPECT_NEAR(player.stencil->transform().position().x, 0.0f, 1e-3) << "the stencil slid over the garment";
    player.EndStencil();
    run(player.MoveSprayToFinish(), 400);
    EXPECT_NEAR(f.set.garment->transform().position().y, 6.0f, 0.05f) << "revolving at the finish";
    // The fold and the bagging are started with no frame between them, and the 120 frames that
    // follow cover both.
    player.StartSequence(player.MoveToFold());
    run(player.PutObjectToBag(), 120);
    SceneObject* bag = f.scene().FindWithTag("Bag");
    ASSERT_NE(bag, nullptr);
    EXPECT_NEAR(f.set.garment->transform().position().y, 1.0f, 0.05f);
    EXPECT_NEAR(bag->transform().position().z, f.set.garment->transform().position().z, 0.3f)
        << "the garment goes down into the bag's opening";
}

TEST(DyeShopScene, MissingAnimationsAreReportedOnceEachAndTheSetStillRuns) {
    // Declared before the fixture, because the messages to be counted are written while the scene
    // is being built.
    engine::LogCapture log;
    const GameAssets none;  // no clips, no state machines
    SetFixture f(Level(), dyeshop_set::kGarmentStart, none);
    // One scene build reports each missing state machine once, however many objects use it.
    for (const char* controller : {"Shop_Env", "Shop_Camera", "Shop_Garment", "Shop_Bag", "Shop_Stamper"})
        EXPECT_EQ(log.Count(std::string("\"") + controller + "\""), 1u) << controller << ": eight stampers, one line";
    f.world.Step(30);
    ASSERT_NE(f.set.player, nullptr);
    // With no clips to play, nothing may move the garment from its starting height.
    EXPECT_NEAR(f.set.garment->transform().position().y, 1.5f, 1e-4);
}

// A player picks a sticker by its icon: the icon of palette slot i must show the figure and the
// ink that stamper i prints. The icon draws the figure inside a white disc at kStickerIconScale.
TEST(DyeShopScene, EachStickerSlotsIconShowsWhatItsStamperPrints) {
    SetFixture f;
    SceneObject* palette = f.scene().FindObjectOfType<DI_Manager>()->stickerPallete.Get();
    SceneObject& stampers = *f.Tagged("Tools").GetChild(1);
    ASSERT_NE(palette, nullptr);
    for (int slot = 0; slot < 8; ++slot) {
        SCOPED_TRACE(slot);
        const auto* icon = palette->GetChild(slot)->FindChild("icon")->GetComponent<engine::Image>();
        ASSERT_TRUE(icon && icon->sprite && icon->sprite->texture());
        const engine::Texture& picture = *icon->sprite->texture();
        const auto* decal = stampers.GetChild(slot)->GetChild(0)->GetComponent<engine::DecalPainter>();
        ASSERT_TRUE(decal && decal->texture);
        const engine::Texture& print = *decal->texture;
        int compared = 0, agreed = 0;
        Color ink{0, 0, 0, 0};
        // Samples a 48 by 48 grid at the cell centres, so p runs from about -0.98 to 0.98 on both
        // axes and never touches the pictures' borders.
        for (int gy = 0; gy < 48; ++gy)
            for (int gx = 0; gx < 48; ++gx) {
                const Vec2 p{(gx + 0.5f) / 24.0f - 1.0f, (gy + 0.5f) / 24.0f - 1.0f};  // the figure's frame
                const Color printed = print.GetPixelBilinear(0.5f + 0.5f * p.x, 0.5f + 0.5f * p.y);
                if (printed.a > 0.2f && printed.a < 0.8f) continue;  // the soft edge
                // Both pictures share their centre, so p = 0 reads 0.5 in each. The factors shrink
                // the rest of the figure to the part of the icon it fills.
                const Vec2 at = Vec2(0.5f) + 0.5f * art::kStickerIconScale * (60.0f / 64.0f) * p;
                const Color shown = picture.GetPixelBilinear(at.x, at.y);
                // Ink is whatever differs from the white disc by more than 0.3 over the three
                // channels together. A yellow of (1, 0.8, 0.2) scores 1.0, a faint grey of 0.95
                // only 0.15. A sticker in nearly white ink would not be recognised.
                const bool inked = std::fabs(shown.r - 1.0f) + std::fabs(shown.g - 1.0f) + std::fabs(shown.b - 1.0f) > 0.3f;
                ++compared;
                if (inked == (printed.a >= 0.8f)) ++agreed;
                if (inked && printed.a >= 0.8f) {
                    // Only samples inked in both pictures count. The colour channels sum the
                    // signed differences, icon minus print, and alpha serves as the number of
                    // samples, so the division below gives the mean difference.
                    ink = {ink.r + shown.r - printed.r, ink.g + shown.g - printed.g, ink.b + shown.b - printed.b, ink.a + 1};
                }
            }
        // Whole-number arithmetic: if all 2304 samples counted, the limit would be 2234 and at
        // least 2235 would have to agree.
        EXPECT_GT(agreed, compared * 97 / 100) << "the icon's figure covers what the print covers";
        // Must come before the divisions. It also rejects a blank pair, which would agree
        // everywhere.
        ASSERT_GT(ink.a, 20.0f) << "the figure is drawn";
        EXPECT_NEAR(ink.r / ink.a, 0.0f, 0.03f) << "in the print's ink";
        EXPECT_NEAR(ink.g / ink.a, 0.0f, 0.03f);
        EXPECT_NEAR(ink.b / ink.a, 0.0f, 0.03f);
    }
}

// The design card and the tip show the level's own garment: a dress has no sleeves, a T-shirt has.
TEST(DyeShopScene, TheDesignCardAndTheTipShowTheLevelsOwnGarment) {
    for (GarmentStyle style : {GarmentStyle::TShirt, GarmentStyle::Dress}) {
        SCOPED_TRACE(style == GarmentStyle::Dress ? "dress" : "t-shirt");
        DyeShopLevel level = Level();
        level.garment = style;
        level.garmentColor = Color{0.1f, 0.1f, 0.1f, 1};
        level.design = {{0.5f, Color{0.2f, 0.45f, 0.9f, 1}}};  // a shallow band: the top shows the garment
        SetFixture f(level);
        DI_Manager& manager = *f.scene().FindObjectOfType<DI_Manager>();
        EXPECT_EQ(manager.instructionsTxt->text,
                  style == GarmentStyle::Dress ? "TIP: DIP THE DRESS IN THE DYE" : "TIP: DIP THE SHIRT IN THE DYE");
        auto* card = manager.matchImage->GetComponent<engine::Image>();
        ASSERT_TRUE(card && card->sprite);
        const engine::Texture& picture = *card->sprite->texture();
        // Two fixed points of the card picture: one where a T-shirt's sleeve lies, one on the
        // body. The garment's red is 0.1, so a sleeve reads below 0.3, while on a dress the same
        // point must show a lighter background.
        const Color sleeve = picture.GetPixel(20, 100), body = picture.GetPixel(64, 80);
        EXPECT_LT(body.r, 0.3f) << "the garment's colour in the middle";
        EXPECT_EQ(sleeve.r < 0.3f, style == GarmentStyle::TShirt) << "a sleeve only on a T-shirt";
    }
}

TEST(DyeShopScene, TheLevelsDataDecidesWhetherFreehandSprayingSkipsTheDyeFollowsItOrNeverComes) {
    struct Row {
        const char* what;
        bool sprayFree, startsWithSprayFree;
        Stage afterStart;  // a second after the start tap
        Stage afterPress;  // a second after the complete press that follows
        bool cardAfterPress;
    } rows[] = {
        {"freehand spraying follows the dye", true, false, Stage::Dye, Stage::SprayFree, false},
        // No dye stage ended, so nothing takes the design card away.
        {"freehand spraying skips the dye", true, true, Stage::SprayFree, Stage::StickerFree, true},
        {"no freehand spraying", false, false, Stage::Dye, Stage::Dye, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DyeShopLevel level = Level();
        level.canSprayFree = row.sprayFree;
        // Sticker spraying is switched together with freehand spraying, so the rows that have it
        // always have a stage to go on to, and the last row has none.
        level.canStickerFree = row.sprayFree;
        level.startsWithSprayFree = row.startsWithSprayFree;
        SetFixture f(level);
        f.TapToStart();
        f.world.Step(60);
        auto* m = f.scene().FindObjectOfType<DI_Manager>(true);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->curStage, row.afterStart);
        EXPECT_EQ(f.set.player->drag->enabled(), row.afterStart == Stage::Dye) << "the garment is dragged only while dyeing";
        f.world.engine().input().QueueClick("completeBtn");
        f.world.Step(60);
        // In the last row the stage stays at Dye, so it cannot show that the press worked. The
        // card going away and the drag being switched off do.
        EXPECT_EQ(m->curStage, row.afterPress);
        EXPECT_EQ(m->matchImage->activeSelf(), row.cardAfterPress);
        EXPECT_FALSE(f.set.player->drag->enabled());
        if (row.afterPress == Stage::SprayFree) {
            EXPECT_TRUE(m->colorPallete->activeSelf()) << "the spray palette comes";
            f.world.engine().input().QueueClick("completeBtn");  // still resting after the dye's press
            // Two frames are enough to deliver the click. Had it counted, the stage would have
            // moved on to StickerFree, as the row that starts with spraying shows.
            f.world.Step(2);
            EXPECT_EQ(m->curStage, Stage::SprayFree);
        }
    }
}
