/*
 * Builds the dye level's play controls, palettes, sticker offer and sale panels, and hands them to
 * the DI_Manager on the rig's root. BuildDyeShopHud looks up the manager, the UIController and the
 * GameController, copies the level's stage settings into the manager, then calls one builder per
 * group of widgets. Each builder creates objects under the HUD panel, the sale layer, the canvas
 * or the level-complete panel, ties button presses to methods, and leaves references in the
 * manager's fields. Those fields are the only state the builders share, so the rig and its three
 * components must exist before the call. Child order matters in the palettes and the reward panel,
 * where objects are found by index.
 */
#include "scenes/DyeShopHud.h"

#include "dyeshop/DI_Manager.h"
#include "dyeshop/UnlockableButton.h"
#include "platform/packages/paint/IsolateButton.h"
#include "scenes/DyeShopScene.h"
#include "scenes/HudArt.h"
#include "scenes/kit/Hud.h"
#include "shell/GameController.h"
#include "shell/UIController.h"

using namespace hud;

namespace {

// Green marks the button that carries the work or the sale on (DONE, YES!, SELL). The refusals and
// RETRY share a grey violet written out at each button, so a change to that shade has to be made
// in each place.
constexpr Color kGreen{0.25f, 0.78f, 0.42f, 1};
constexpr Color kSheet{0.18f, 0.16f, 0.32f, 0.95f};
constexpr Color kWhite{1, 1, 1, 1};

// A palette of eight slots along the bottom of the screen; slot i is child i.
SceneObject& Palette(engine::Scene& scene, SceneObject& hudPanel, const char* name) {
    auto& palette = scene.CreateObject(name, &hudPanel);
    Place(palette, {0.5f, 0.0f}, {0, 400}, {1040, 150});
    palette.AddComponent<engine::Image>().color = Color{0.1f, 0.08f, 0.2f, 0.55f};
    palette.SetActive(false);  // the stage starts show it
    return palette;
}

// Slots are spaced 126 apart around the palette's centre: slot 0 sits at x = -441 and slot 7 at
// +441. At 112 wide they leave a gap of 14 and reach 497 to either side, inside the palette's half
// width of 520. A wider slot or a ninth one needs new numbers here. The slot comes back without an
// image; the caller adds the disc.
SceneObject& Slot(engine::Scene& scene, SceneObject& palette, const std::string& name, int i) {
    auto& slot = scene.CreateObject(name, &palette);
    Place(slot, {0.5f, 0.5f}, {static_cast<float>(i) * 126.0f - 441.0f, 0}, {112, 112});
    slot.AddComponent<engine::Button>();
    slot.AddComponent<engine::IsolateButton>();
    return slot;
}

// The lock over a slot: a press stores the unlock and frees the slot.
void Lock(engine::Scene& scene, SceneObject& slot, UnlockableType type) {
    auto& lock = Picture(scene, slot, "lock", hudart::Lock(), {0.5f, 0.5f}, {0, 0}, {96, 96});
    // The lock has its own button, so its image must take the press itself; otherwise the press
    // would not reach the unlock component.
    lock.GetComponent<engine::Image>()->raycastTarget = true;
    auto& unlock = lock.AddComponent<UnlockableButton>();
    // The type is all that tells a colour's lock from a sticker's, as both palettes share this
    // function.
    unlock.type = type;
    lock.AddComponent<engine::Button>().AddListener<UnlockableButton>(unlock, [](UnlockableButton& u) { u.PlayRV(); });
}

// Makes both palettes and stores them in the manager. The slots are made first, in index order,
// and extras such as the slider only after them, so that child i stays slot i. SprayColors() must
// hold at least eight colours, because the loop indexes it without a check.
void BuildPalettes(engine::Scene& scene, SceneObject& hudPanel, DI_Manager& m) {
    auto& colors = Palette(scene, hudPanel, "colorPallete");
    for (int i = 0; i < 8; ++i) {
        auto& slot = Slot(scene, colors, "color" + std::to_string(i), i);
        slot.AddComponent<engine::Image>().sprite = hudart::Disc(dyeshop_set::SprayColors()[static_cast<size_t>(i)]);
        // With the first locked colour at 5, slots 0 to 4 are free and 5, 6 and 7 get a lock.
        if (i >= kFirstLockedColor) Lock(scene, slot, UnlockableType::SprayColor);
    }
    // The brush slider rides with the colour palette, after its eight slots.
    auto& slider = scene.CreateObject("brushSize", &colors);
    Place(slider, {0.5f, 1.0f}, {0, 60}, {600, 40});
    slider.AddComponent<engine::Image>().color = Color{0.2f, 0.18f, 0.3f, 0.9f};
    auto& fill = scene.CreateObject("fill", &slider);
    auto& fillRect = fill.AddComponent<engine::UIRect>();
    fillRect.Stretch();
    fill.AddComponent<engine::Image>().color = Color{0.95f, 0.8f, 0.3f, 1};
    auto& handle = scene.CreateObject("handle", &slider);
    auto& handleRect = Place(handle, {0.5f, 0.5f}, {0, 0}, {56, 56});
    handle.AddComponent<engine::Image>().sprite = hudart::Disc(kWhite);
    auto& brush = slider.AddComponent<engine::Slider>();
    brush.fillRect = fillRect;
    brush.handleRect = handleRect;
    brush.set_minValue(0.3f);
    brush.set_maxValue(1.5f);
    // The starting size lies inside the range set just above: (0.8 - 0.3) / (1.5 - 0.3) puts it
    // about 42% along the slider. It is set without a notification and before the listener is
    // added, so building the slider never calls ChangeBrushSize. The manager first hears of a size
    // when the value changes later.
    brush.SetValueWithoutNotify(0.8f);
    brush.AddListener<DI_Manager>(m, [](DI_Manager& manager, float r) { manager.ChangeBrushSize(r); });
    m.brushSize = brush;
    m.colorPallete = colors;

    auto& stickers = Palette(scene, hudPanel, "stickerPallete");
    for (int i = 0; i < 8; ++i) {
        auto& slot = Slot(scene, stickers, "sticker" + std::to_string(i), i);
        slot.AddComponent<engine::Image>().sprite = hudart::Disc(Color{1, 1, 1, 0.85f});
        Picture(scene, slot, "icon", hudart::Sticker(i), {0.5f, 0.5f}, {0, 0}, {96, 96});
        // Stickers lock one slot earlier than colours: 0 to 3 are free and 4 to 7 are locked. The
        // lock is created after the icon, so it is the later child of the slot.
        if (i >= kFirstLockedSticker) Lock(scene, slot, UnlockableType::Sticker);
    }
    m.stickerPallete = stickers;
}

void BuildPlayControls(engine::Scene& scene, SceneObject& hudPanel, DI_Manager& m, const DyeShopLevel& level) {
    m.instructionsTxt = Label(scene, hudPanel, "instructionsTxt", "TIP: DIP THE SHIRT IN THE DYE", 50, {0.5f, 1.0f}, {0, -500});
    auto& card = Picture(scene, hudPanel, "matchImage", hudart::DesignCard(level.design, level.garmentColor), {0.0f, 1.0f},
                         {140, -300}, {210, 210});
    Label(scene, card, "matchLabel", "MATCH", 40, {0.5f, 0.0f}, {0, -30});
    m.matchImage = card;
    // This listener is only the default. Where the level allows free spraying but does not start
    // with it, WireFreehandSpraying clears the button's listeners and puts its own route in their
    // place, so anything else hooked up here would be lost too. That wiring also does nothing
    // unless completeBtn has been set.
    auto& complete = TapButton(scene, hudPanel, "completeBtn", m, &DI_Manager::OnNextButtonPressed, {0.5f, 0.0f},
                               {0, 180}, {440, 150}, kGreen);
    Label(scene, complete, "completeLabel", "DONE", 72, {0.5f, 0.5f}, {0, 0});
    m.completeBtn = *complete.GetComponent<engine::Button>();
    // The flip button's action is the garment's; the level wiring adds it.
    auto& flip = scene.CreateObject("flipBtn", &hudPanel);
    Place(flip, {0.0f, 0.0f}, {120, 420}, {150, 150});
    flip.AddComponent<engine::Image>().sprite = hudart::Disc(Color{0.35f, 0.7f, 0.95f, 1});
    flip.AddComponent<engine::Button>();
    Label(scene, flip, "flipLabel", "FLIP", 44, {0.5f, 0.5f}, {0, 0});
    flip.SetActive(false);
    m.flipBtn = *flip.GetComponent<engine::Button>();
    auto& aim = Picture(scene, hudPanel, "crossheir", hudart::Stamp(kWhite), {0.5f, 0.5f}, {0, 0}, {90, 90});
    aim.SetActive(false);
    m.crossheir = aim;
    auto& meter = scene.CreateObject("ironMeter", &hudPanel);
    Place(meter, {1.0f, 0.5f}, {-80, 0}, {56, 520});
    meter.AddComponent<engine::Image>().color = Color{0.2f, 0.18f, 0.3f, 0.85f};
    auto& heat = scene.CreateObject("ironMeterFill", &meter);
    heat.AddComponent<engine::UIRect>().Stretch();
    auto& heatImage = heat.AddComponent<engine::Image>();
    heatImage.color = Color{0.95f, 0.35f, 0.2f, 1};
    // Filled mode lets the fill amount decide how much of the bar shows, from 0 to 1 along its
    // height. The rect is stretched over the whole meter and stays that size; only the amount,
    // which starts at 0, is meant to change.
    heatImage.type = engine::ImageType::Filled;
    heatImage.fillMethod = engine::FillMethod::Vertical;
    heatImage.set_fillAmount(0.0f);
    meter.SetActive(false);
    m.ironMeter = meter;
    m.ironMeterFill = heatImage;
}

void BuildStickerOffer(engine::Scene& scene, SceneObject& hudPanel, DI_Manager& m) {
    auto& offer = Panel(scene, hudPanel, "valueAdPanel", false);
    auto& sheet = scene.CreateObject("offerSheet", &offer);
    Place(sheet, {0.5f, 0.5f}, {0, 0}, {820, 640});
    sheet.AddComponent<engine::Image>().color = kSheet;
    Label(scene, sheet, "offerTitle", "ADD STICKERS?", 80, {0.5f, 1.0f}, {0, -110});
    Label(scene, sheet, "offerValue", "UP TO +$100", 60, {0.5f, 0.5f}, {0, 40});
    // Both answers go straight to the manager: yes starts the stickers, while no calls
    // CompleteSprayStencil, ending the stencil stage without them. The two buttons stand 380 apart
    // and are 320 wide, which leaves 60 between them.
    auto& yes = TapButton(scene, sheet, "acceptBtn", m, &DI_Manager::OnStickerStart, {0.5f, 0.0f}, {-190, 130}, {320, 130}, kGreen);
    Label(scene, yes, "acceptLabel", "YES!", 64, {0.5f, 0.5f}, {0, 0});
    auto& no = TapButton(scene, sheet, "declineBtn", m, &DI_Manager::CompleteSprayStencil, {0.5f, 0.0f}, {190, 130},
                         {320, 130}, Color{0.55f, 0.5f, 0.65f, 1});
    Label(scene, no, "declineLabel", "NO THANKS", 48, {0.5f, 0.5f}, {0, 0});
    m.valueAdPanel = offer;
}

void BuildBuyer(engine::Scene& scene, SceneObject& saleLayer, DI_Manager& m) {
    auto& reward = Panel(scene, saleLayer, "rewardPanel", false);
    auto& banner = scene.CreateObject("rewardBanner", &reward);  // child 0: turns gold for a celebrity
    Place(banner, {0.5f, 0.5f}, {0, 0}, {640, 200});
    banner.AddComponent<engine::Image>().color = Color{0.45f, 0.2f, 0.75f, 0.95f};
    // The title is created after the banner so that the banner keeps index 0; put further children
    // of the reward panel after it as well.
    Label(scene, reward, "rewardTitle", "INCOME", 50, {0.5f, 0.5f}, {0, 130});
    m.rewardPanel = reward;

    auto& receipt = scene.CreateObject("receiptPanel", &saleLayer);
    Place(receipt, {0.5f, 0.36f}, {0, 0}, {560, 300});
    receipt.AddComponent<engine::Image>().color = Color{0.98f, 0.97f, 0.92f, 1};
    auto& receiptText = Label(scene, receipt, "receiptText", "RECEIPT\n1 x CUSTOM GARMENT", 44, {0.5f, 0.5f}, {0, 0});
    receiptText.color = Color{0.25f, 0.22f, 0.3f, 1};
    receiptText.outlineDistance = 0.0f;
    m.receiptPanel = receipt;

    auto& customer = Panel(scene, saleLayer, "customerPanel", false);
    m.customerTxt = Label(scene, customer, "customerTxt", "CUSTOMER OFFER", 70, {0.5f, 0.42f}, {0, 0});
    // The portrait and the bubble start without a sprite. The pictures they can show are put in
    // the manager's lists and bubble fields by GiveBuyers.
    auto& portrait = Picture(scene, customer, "customerImage", nullptr, {0.5f, 0.28f}, {-300, 0}, {260, 260});
    m.customerImage = *portrait.GetComponent<engine::Image>();
    auto& bubble = Picture(scene, customer, "customerBubble", nullptr, {0.5f, 0.28f}, {140, 30}, {560, 280});
    m.customerBubble = *bubble.GetComponent<engine::Image>();
    auto& caption = Label(scene, bubble, "customerCaption", "", 40, {0.5f, 0.58f}, {0, 0});
    caption.color = Color{0.2f, 0.18f, 0.28f, 1};
    caption.outlineDistance = 0.0f;
    // The text box is kept smaller than the 560 x 280 bubble so that long captions stay inside it:
    // 30 is left on each side. Resize the two together.
    caption.gameObject().GetComponent<engine::UIRect>()->sizeDelta = {500, 200};
    m.customerCaption = caption;
}

// These marks hang on the canvas itself and not on the sale layer, which lies under the income
// figure.
void BuildSaleMarks(engine::Scene& scene, SceneObject& canvas, DI_Manager& m) {
    auto& stamp = Panel(scene, canvas, "soldStamp", false);
    // Above the income figure (which turns to "SOLD" as the money counts up) and below the ring.
    Picture(scene, stamp, "stampImage", hudart::Stamp(Color{0.85f, 0.15f, 0.2f, 0.9f}), {0.5f, 0.62f}, {0, 0}, {300, 300});
    auto& sold = Label(scene, stamp, "stampText", "SOLD!", 80, {0.5f, 0.62f}, {0, 0});
    sold.color = Color{0.85f, 0.15f, 0.2f, 1};
    sold.outlineColor = kWhite;
    m.soldStamp = stamp;

    auto& vip = Panel(scene, canvas, "vipPanel", false);
    auto& vipSheet = scene.CreateObject("vipSheet", &vip);
    Place(vipSheet, {0.5f, 0.5f}, {0, 0}, {820, 600});
    vipSheet.AddComponent<engine::Image>().color = Color{0.3f, 0.1f, 0.45f, 0.96f};
    Label(scene, vipSheet, "vipTitle", "VIP OFFER!", 90, {0.5f, 1.0f}, {0, -110});
    auto& claim = TapButton(scene, vipSheet, "claimBtn", m, &DI_Manager::ClaimVIP, {0.5f, 0.0f}, {-190, 130}, {320, 130},
                            Color{1.0f, 0.84f, 0.0f, 1});
    Label(scene, claim, "claimLabel", "CLAIM", 60, {0.5f, 0.5f}, {0, 0});
    auto& skip = TapButton(scene, vipSheet, "skipBtn", m, &DI_Manager::SkipVIP, {0.5f, 0.0f}, {190, 130}, {320, 130},
                           Color{0.55f, 0.5f, 0.65f, 1});
    Label(scene, skip, "skipLabel", "SKIP", 60, {0.5f, 0.5f}, {0, 0});
    m.vipPanel = vip;

    auto& unlock = scene.CreateObject("unlockablePanel", &canvas);
    Place(unlock, {0.5f, 0.8f}, {0, 0}, {360, 360});
    unlock.SetActive(false);
    // The backing disc is created before the ring, icon and percentage so that it lies behind
    // them. The manager gets no reference to it, since only the other three are kept in fields.
    auto& back = Picture(scene, unlock, "ringBack", hudart::Disc(Color{0.15f, 0.12f, 0.25f, 0.9f}), {0.5f, 0.5f}, {0, 0}, {340, 340});
    (void)back;
    auto& ring = Picture(scene, unlock, "unlockableRing", hudart::Stamp(Color{1.0f, 0.8f, 0.2f, 1}), {0.5f, 0.5f}, {0, 0}, {340, 340});
    auto& ringImage = *ring.GetComponent<engine::Image>();
    ringImage.type = engine::ImageType::Filled;
    ringImage.fillMethod = engine::FillMethod::Radial360;
    ringImage.fillOrigin = 2;
    // The empty ring matches the "0%" label made below; change both if the starting progress ever
    // differs.
    ringImage.set_fillAmount(0.0f);
    m.unlockableRing = ringImage;
    auto& icon = Picture(scene, unlock, "unlockableImg", nullptr, {0.5f, 0.5f}, {0, 30}, {150, 150});
    icon.GetComponent<engine::Image>()->color = Color{0.5f, 0.5f, 0.55f, 1};
    m.unlockableImg = *icon.GetComponent<engine::Image>();
    m.unlockablePercentage = Label(scene, unlock, "unlockablePercentage", "0%", 60, {0.5f, 0.5f}, {0, -90});
    m.unlockablePanel = unlock;
}

// Adds the sell and retry buttons to the level-complete panel's "Buttons" child, found by name. If
// the panel or that child is missing, it returns early and leaves sellBtn and retryBtn unset, so
// code that uses them must allow for that.
void BuildSaleButtons(engine::Scene& scene, UIController& ui, DI_Manager& m, GameController& gc) {
    SceneObject* buttons = ui.levelCompletePanel ? ui.levelCompletePanel->FindChild("Buttons") : nullptr;
    if (buttons == nullptr) return;
    auto& sell = TapButton(scene, *buttons, "sellBtn", m, &DI_Manager::OnSellButton, {0.5f, 0.5f}, {-180, 0}, {400, 170}, kGreen);
    Label(scene, sell, "sellLabel", "SELL", 80, {0.5f, 0.5f}, {0, 0});
    m.sellBtn = *sell.GetComponent<engine::Button>();
    // Retry goes to the GameController, not the manager, because it restarts the whole level. SELL
    // spans x from -380 to 20 and RETRY from 120 to 380, so the pair is centred although the
    // widths differ.
    auto& retry = TapButton(scene, *buttons, "retryBtn", gc, &GameController::RestartLevel, {0.5f, 0.5f}, {250, 0},
                            {260, 150}, Color{0.55f, 0.5f, 0.65f, 1});
    Label(scene, retry, "retryLabel", "RETRY", 56, {0.5f, 0.5f}, {0, 0});
    m.retryBtn = *retry.GetComponent<engine::Button>();
}

// Fills the manager's pools of buyers, bubbles and captions from the drawn art and the level's
// texts. Portraits and celebrity captions are appended rather than assigned, so a second call on
// the same manager would duplicate them.
void GiveBuyers(DI_Manager& m, const DyeShopLevel& level) {
    const Color skins[] = {{0.98f, 0.82f, 0.7f, 1}, {0.85f, 0.62f, 0.45f, 1}, {0.6f, 0.42f, 0.3f, 1},
                           {0.95f, 0.75f, 0.6f, 1}, {0.45f, 0.3f, 0.22f, 1}, {0.9f, 0.7f, 0.55f, 1}};
    const Color hair[] = {{0.3f, 0.2f, 0.1f, 1}, {0.1f, 0.08f, 0.08f, 1}, {0.85f, 0.65f, 0.3f, 1},
                          {0.6f, 0.25f, 0.1f, 1}, {0.2f, 0.2f, 0.25f, 1}, {0.9f, 0.9f, 0.85f, 1}};
    // The count must match the six entries of skins and hair above; the first six spray colours
    // are used as well.
    for (int i = 0; i < 6; ++i)
        m.customerNormies.push_back(hudart::Portrait(skins[i], hair[i], dyeshop_set::SprayColors()[static_cast<size_t>(i)],
                                                     Color{0.75f, 0.88f, 0.98f, 1}));
    // The shifted indices wrap at six and pair each skin with the next hair colour: i = 0 takes
    // skin 2 with hair 3, and i = 4 takes skin 0 with hair 1. The ordinary buyers pair equal
    // indices, so no celebrity repeats one of their combinations.
    for (int i = 0; i < 5; ++i)
        m.customerCelebs.push_back(hudart::Portrait(skins[(i + 2) % 6], hair[(i + 3) % 6], Color{0.15f, 0.1f, 0.2f, 1},
                                                    Color{1.0f, 0.84f, 0.0f, 1}));
    m.normieBubble = hudart::Bubble(kWhite);
    m.celebBubble = hudart::Bubble(Color{1.0f, 0.93f, 0.6f, 1});
    m.exclusiveStampSprite = hudart::Stamp(Color{1.0f, 0.75f, 0.0f, 0.95f});
    m.normieCaptions = level.happyCaptions;
    m.normieOkayCaptions = level.okayCaptions;
    m.normieBadCaptions = level.badCaptions;
    for (const Celebrity& celebrity : level.celebrities) m.celebCaptions.push_back(celebrity.name + ": " + celebrity.caption);
    m.modeIcons = {hudart::Star(Color{0.4f, 0.85f, 1.0f, 1}), hudart::Star(Color{1.0f, 0.5f, 0.8f, 1}),
                   hudart::Star(Color{0.5f, 1.0f, 0.5f, 1})};
    m.bonusIconImg = hudart::Sticker(1);
}

}  // namespace

// The lookups are dereferenced without a check, so the rig must already carry its three
// components, and ui.hudPanel and rig.saleLayer must be set. The assets parameter is unnamed
// because all the art here comes from hudart.
void BuildDyeShopHud(engine::Scene& scene, const ControlRig& rig, const DyeShopLevel& level, const GameAssets&) {
    auto& m = *rig.root->GetComponent<DI_Manager>();
    auto& ui = *rig.ui->GetComponent<UIController>();
    auto& gc = *rig.gameController->GetComponent<GameController>();
    m.stagesCount = level.stagesCount;
    m.canIron = level.canIron;
    m.canSprayStencil = level.canSprayStencil;
    m.canStickerStencil = level.canStickerStencil;
    m.canSprayFree = level.canSprayFree;
    m.canStickerFree = level.canStickerFree;
    SceneObject& hudPanel = *ui.hudPanel;
    BuildPlayControls(scene, hudPanel, m, level);
    BuildPalettes(scene, hudPanel, m);
    BuildStickerOffer(scene, hudPanel, m);
    BuildBuyer(scene, *rig.saleLayer, m);
    BuildSaleMarks(scene, *rig.ui, m);
    BuildSaleButtons(scene, ui, m, gc);
    // The stars are optional: without the panel or its "Stars" child, endStars keeps whatever
    // value it had.
    if (SceneObject* stars = ui.levelCompletePanel ? ui.levelCompletePanel->FindChild("Stars") : nullptr) m.endStars = stars;
    GiveBuyers(m, level);
}
