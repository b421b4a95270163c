// The sale: the bag the garment goes into, the bills and confetti over the counter, and the
// sale's panels (the reward, the receipt, the customer or celebrity with their portraits and
// captions, the sold stamp, the celebrity offer, the unlock ring, the sell and retry buttons).
#include <cmath>
#include <string>

#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "platform/ui/Widgets.h"
#include "scenes/ControlRig.h"
#include "scenes/HudArt.h"
#include "scenes/art/Palette.h"
#include "scenes/art/Shapes.h"
#include "scenes/kit/Kit.h"
#include "scenes/models/Props.h"
#include "scenes/models/Shop.h"
#include "scenes/shop/ShopBuild.h"
#include "scenes/shop/SaleWiring.h"
#include "shell/GameController.h"
#include "shell/UIController.h"

using namespace hud;

namespace {

constexpr Color kGreen{0.25f, 0.78f, 0.42f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr float kBuyerRowY = 420.0f;  // the buyer's portrait and bubble, above the sale buttons

// On the counter, its opening under the finish: the garment is lowered to y = 1 into it.
void BuildBag(ShopBuild& b) {
    auto& bag = kit::PlacedObject(b.scene, nullptr, "Bag", {0.0f, 0.0f, 2.0f});
    bag.set_tag("Bag");
    kit::AddMesh(bag, models::ShoppingBag(), {kit::MakeMaterial("Bag", Color::White(), 0.2f)});
    kit::Animate(bag, b.animations, "Shop_Bag");
    if (b.set.player != nullptr) b.set.player->bag = kit::TemplateOf(b.scene, bag);
}

// Bills raining down over the counter.
void BuildMoneySpray(ShopBuild& b, SceneObject& effects) {
    auto& money = kit::PlacedObject(b.scene, &effects, "MoneySpray", {0.0f, 14.0f, 2.0f}, {90, 0, 0});
    auto bill = kit::Unlit("Bill");
    bill->mainTexture = art::Picture("Bill", 32, Color{0.35f, 0.75f, 0.35f, 1},
                                     art::RoundedBox({0.0f, 0.0f}, {0.95f, 0.5f}, 0.0f), 1000.0f);
    b.set.moneySpray = &kit::AddEmitter(money, {.material = bill,
                                                .looping = false,
                                                .duration = 1.5f,
                                                .lifetime = {2.0f, 3.0f},
                                                .speed = {1.0f, 3.0f},
                                                .size = {0.4f, 0.6f},
                                                .gravity = 0.4f,
                                                .rate = 30.0f,
                                                .bursts = {{0.0f, 40}},
                                                .angle = 40.0f,
                                                .radius = 3.0f});
    b.manager.moneySpray = *b.set.moneySpray;
}

// Confetti bursting up from behind the counter, in four colours.
void BuildConfetti(ShopBuild& b, SceneObject& effects) {
    auto& confetti = kit::PlacedObject(b.scene, &effects, "ConfettiSpray", {0.0f, 0.5f, 3.5f}, {-90, 0, 0});
    b.set.confettiSpray = &kit::AddEmitter(confetti, shop::ConfettiBurst());
    b.manager.confettiSpray = *b.set.confettiSpray;
}

}  // namespace

kit::EmitterDef shop::ConfettiBurst() {
    auto bits = kit::Unlit("Confetti");
    auto texture = std::make_shared<engine::Texture>(4, 4, Color::Clear());
    const Color quarters[4] = {{1, 0.3f, 0.4f, 1}, {1, 0.85f, 0.2f, 1}, {0.3f, 0.7f, 1, 1}, {0.5f, 0.9f, 0.4f, 1}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, quarters[(y / 2) * 2 + x / 2]);
    bits->mainTexture = texture;
    return {.material = bits,
            .looping = false,
            .duration = 1.0f,
            .lifetime = {2.0f, 3.5f},
            .speed = {8.0f, 13.0f},
            .size = {0.2f, 0.35f},
            .gravity = 0.5f,
            .rate = 0.0f,
            .bursts = {{0.0f, 80}, {0.3f, 60}},
            .angle = 35.0f,
            .radius = 1.0f};
}

namespace {

void BuildBuyer(engine::Scene& scene, SceneObject& saleLayer, DI_Manager& m) {
    // From the bottom up: the buyer's row over the sale buttons, the buyer's offer, the income.
    auto& reward = Panel(scene, saleLayer, "rewardPanel", false);
    auto& banner = scene.CreateObject("rewardBanner", &reward);  // child 0: turns gold for a celebrity
    Place(banner, {0.5f, 0.0f}, {0, kIncomeY}, {640, 170});
    banner.AddComponent<engine::Image>().color = Color{0.45f, 0.2f, 0.75f, 0.95f};
    Label(scene, banner, "rewardTitle", "INCOME", 44, {0.5f, 1.0f}, {0, -30});
    m.rewardPanel = reward;

    // The receipt waits where the buyer comes.
    auto& receipt = scene.CreateObject("receiptPanel", &saleLayer);
    Place(receipt, {0.5f, 0.0f}, {0, kBuyerRowY}, {560, 240});
    receipt.AddComponent<engine::Image>().color = Color{0.98f, 0.97f, 0.92f, 1};
    auto& receiptText = Label(scene, receipt, "receiptText", "RECEIPT\n1 x CUSTOM GARMENT", 44, {0.5f, 0.5f}, {0, 0});
    receiptText.color = Color{0.25f, 0.22f, 0.3f, 1};
    receiptText.outlineDistance = 0.0f;
    m.receiptPanel = receipt;

    auto& customer = Panel(scene, saleLayer, "customerPanel", false);
    m.customerPanel = customer;  // the manager shows it with the buyer's portrait, bubble and caption
    m.customerTxt = Label(scene, customer, "customerTxt", "CUSTOMER OFFER", 70, {0.5f, 0.0f}, {0, kBuyerRowY + 195});
    auto& portrait = Picture(scene, customer, "customerImage", nullptr, {0.5f, 0.0f}, {-330, kBuyerRowY}, {220, 220});
    m.customerImage = *portrait.GetComponent<engine::Image>();
    auto& bubble = Picture(scene, customer, "customerBubble", nullptr, {0.5f, 0.0f}, {130, kBuyerRowY}, {620, 240});
    m.customerBubble = *bubble.GetComponent<engine::Image>();
    auto& caption = Label(scene, bubble, "customerCaption", "", 40, {0.5f, 0.58f}, {0, 0});
    caption.color = Color{0.2f, 0.18f, 0.28f, 1};
    caption.outlineDistance = 0.0f;
    caption.gameObject().GetComponent<engine::UIRect>()->sizeDelta = {540, 170};
    m.customerCaption = caption;
}

void BuildSaleMarks(engine::Scene& scene, SceneObject& canvas, DI_Manager& m) {
    auto& stamp = Panel(scene, canvas, "soldStamp", false);
    // Above the income figure (which turns to "SOLD" as the money counts up) and below the ring
    // with its message.
    auto& stampImage = Picture(scene, stamp, "stampImage", hudart::Stamp(Color{0.85f, 0.15f, 0.2f, 0.9f}), {0.5f, 0.0f},
                               {0, kIncomeY + 200}, {300, 300});
    auto& sold = Label(scene, stampImage, "stampText", "SOLD!", 80, {0.5f, 0.5f}, {0, 0});
    sold.gameObject().GetComponent<engine::UIRect>()->sizeDelta = {280, 110};  // within its stamp
    sold.color = Color{0.85f, 0.15f, 0.2f, 1};
    sold.outlineColor = kWhite;
    m.soldStamp = stamp;
    // The sold stamp is when the money goes in: the total comes back on screen to count it up.
    stamp.AddComponent<shop::ShowTotalMoneyOnEnable>();

    auto& vip = Panel(scene, canvas, "vipPanel", false);
    auto& vipSheet = scene.CreateObject("vipSheet", &vip);
    Place(vipSheet, {0.5f, 0.5f}, {0, 0}, {820, 600});
    vipSheet.AddComponent<engine::Image>().color = Color{0.3f, 0.1f, 0.45f, 0.96f};
    Label(scene, vipSheet, "vipTitle", "VIP OFFER!", 90, {0.5f, 1.0f}, {0, -110});
    auto& claim = TapButton(scene, vipSheet, "claimBtn", m, &DI_Manager::ClaimVIP, {0.5f, 0.0f}, {-190, 130}, {320, 130},
                            art::kStarGold);
    Label(scene, claim, "claimLabel", "CLAIM", 60, {0.5f, 0.5f}, {0, 0});
    auto& skip = TapButton(scene, vipSheet, "skipBtn", m, &DI_Manager::SkipVIP, {0.5f, 0.0f}, {190, 130}, {320, 130},
                           Color{0.55f, 0.5f, 0.65f, 1});
    Label(scene, skip, "skipLabel", "SKIP", 60, {0.5f, 0.5f}, {0, 0});
    m.vipPanel = vip;

    // The ring on its dark disc near the top, what it promises in the middle, and its figure (or
    // the unlock message, two lines) under it, clear of the ring and of the stamp below.
    auto& unlock = Picture(scene, canvas, "unlockablePanel", hudart::Disc(Color{0.15f, 0.12f, 0.25f, 0.9f}),
                           {0.5f, 1.0f}, {0, -420}, {340, 340});
    unlock.SetActive(false);
    auto& ring = Picture(scene, unlock, "unlockableRing", hudart::Stamp(Color{1.0f, 0.8f, 0.2f, 1}), {0.5f, 0.5f}, {0, 0}, {340, 340});
    auto& ringImage = *ring.GetComponent<engine::Image>();
    ringImage.type = engine::ImageType::Filled;
    ringImage.fillMethod = engine::FillMethod::Radial360;
    ringImage.fillOrigin = 2;
    ringImage.set_fillAmount(0.0f);
    m.unlockableRing = ringImage;
    auto& icon = Picture(scene, ring, "unlockableImg", nullptr, {0.5f, 0.5f}, {0, 0}, {150, 150});  // in the ring
    icon.GetComponent<engine::Image>()->color = Color{0.5f, 0.5f, 0.55f, 1};
    m.unlockableImg = *icon.GetComponent<engine::Image>();
    m.unlockablePercentage = Label(scene, unlock, "unlockablePercentage", "0%", 60, {0.5f, 0.0f}, {0, -100});
    m.unlockablePanel = unlock;
}

void BuildSaleButtons(engine::Scene& scene, UIController& ui, DI_Manager& m, GameController& gc) {
    SceneObject* buttons = ui.levelCompletePanel ? ui.levelCompletePanel->FindChild("Buttons") : nullptr;
    if (buttons == nullptr) return;
    auto& sell = TapButton(scene, *buttons, "sellBtn", m, &DI_Manager::OnSellButton, {0.5f, 0.5f}, {-180, 0}, {400, 170}, kGreen);
    Label(scene, sell, "sellLabel", "SELL", 80, {0.5f, 0.5f}, {0, 0});
    m.sellBtn = *sell.GetComponent<engine::Button>();
    auto& retry = TapButton(scene, *buttons, "retryBtn", gc, &GameController::RestartLevel, {0.5f, 0.5f}, {250, 0},
                            {260, 150}, Color{0.55f, 0.5f, 0.65f, 1});
    Label(scene, retry, "retryLabel", "RETRY", 56, {0.5f, 0.5f}, {0, 0});
    m.retryBtn = *retry.GetComponent<engine::Button>();
}

void GiveBuyers(DI_Manager& m, const DyeShopLevel& level) {
    const Color skins[] = {{0.98f, 0.82f, 0.7f, 1}, {0.85f, 0.62f, 0.45f, 1}, {0.6f, 0.42f, 0.3f, 1},
                           {0.95f, 0.75f, 0.6f, 1}, {0.45f, 0.3f, 0.22f, 1}, {0.9f, 0.7f, 0.55f, 1}};
    const Color hair[] = {{0.3f, 0.2f, 0.1f, 1}, {0.1f, 0.08f, 0.08f, 1}, {0.85f, 0.65f, 0.3f, 1},
                          {0.6f, 0.25f, 0.1f, 1}, {0.2f, 0.2f, 0.25f, 1}, {0.9f, 0.9f, 0.85f, 1}};
    for (int i = 0; i < 6; ++i)
        m.customerNormies.push_back(hudart::Portrait(skins[i], hair[i], art::kSprayColors[static_cast<size_t>(i)],
                                                     Color{0.75f, 0.88f, 0.98f, 1}));
    for (int i = 0; i < 5; ++i)
        m.customerCelebs.push_back(hudart::Portrait(skins[(i + 2) % 6], hair[(i + 3) % 6], Color{0.15f, 0.1f, 0.2f, 1},
                                                    art::kStarGold));
    m.normieBubble = hudart::Bubble(kWhite);
    m.celebBubble = hudart::Bubble(Color{1.0f, 0.93f, 0.6f, 1});
    m.exclusiveStampSprite = hudart::Stamp(Color{1.0f, 0.75f, 0.0f, 0.95f});
    m.normieCaptions = level.happyCaptions;
    m.normieOkayCaptions = level.okayCaptions;
    m.normieBadCaptions = level.badCaptions;
    for (const Celebrity& celebrity : level.celebrities) m.celebCaptions.push_back(celebrity.name + ": " + celebrity.caption);
    m.modeIcons = {hudart::Star(Color{0.4f, 0.85f, 1.0f, 1}), hudart::Star(Color{1.0f, 0.5f, 0.8f, 1}),
                   hudart::Star(Color{0.5f, 1.0f, 0.5f, 1})};
    m.bonusIconImg = hudart::Sticker(0);
}

}  // namespace

namespace shop {

void ShowTotalMoneyOnEnable::OnEnable() {
    if (auto* ui = scene()->FindObjectOfType<UIController>()) ui->ActivateTotalMoneyPanel();
}

void BuildSale(ShopBuild& b) {
    BuildBag(b);
    auto& effects = b.scene.CreateObject("SaleEffects");
    BuildMoneySpray(b, effects);
    BuildConfetti(b, effects);
    BuildBuyer(b.scene, *b.rig.saleLayer, b.manager);
    BuildSaleMarks(b.scene, *b.rig.ui, b.manager);
    BuildSaleButtons(b.scene, b.ui, b.manager, b.gc);
    if (SceneObject* stars = b.ui.levelCompletePanel ? b.ui.levelCompletePanel->FindChild("Stars") : nullptr)
        b.manager.endStars = stars;
    GiveBuyers(b.manager, b.level);
}

}  // namespace shop
