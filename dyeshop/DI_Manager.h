// The dye-shop level's manager: the stage walk through the stations, the garment's price and the
// progress stars, the end of the level and the sale, the palettes and the feedback settings.
//
// One class; its source is split by concern (DI_Manager.cpp: set-up and settings;
// DI_Manager_valuation.cpp: price, stars, cash popups and the match count-up;
// DI_Manager_palettes.cpp: palettes, locks, brush size and the unlock ring;
// DI_Manager_stages.cpp: the dye stage's progress and the button guard;
// DI_Manager_flow.cpp: the walk from station to station; DI_Manager_sale.cpp: the end of the
// level, the buyer and the sale).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Widgets.h"

class UIController;
class GameController;
class TnD_HapticManager;
class TnD_AudioManager;
class DI_Player;
class TnD_CuttingManager;
namespace engine {
class ParticleSystem;
class Sprite;
class Texture;
}  // namespace engine

// The dye-shop stages. No transition enters Fold; it is kept for the saved numbering.
enum class Stage : int32_t {
    Dye = 0,
    SprayStencil = 1,
    SprayFree = 2,
    Ironing = 3,
    StickerStencil = 4,
    StickerFree = 5,
    Reveal = 6,
    Fold = 7,
};
const char* StageName(Stage stage);

// How many degrees a screen taller than twice its width adds to the main camera's field of view
// (its height over its width, to two decimals): 2.22 on 1080 x 2400, none up to 2.0.
float TallScreenWidening(const engine::Screen& screen);

class DI_Manager final : public engine::Behaviour {
    ENGINE_COMPONENT(DI_Manager)
public:
    using Object = engine::Handle<engine::SceneObject>;
    using SpriteRef = std::shared_ptr<engine::Sprite>;

    engine::Handle<DI_Player> player;
    engine::Handle<TnD_CuttingManager> cutter;
    engine::Handle<UIController> ui;
    engine::Handle<GameController> gc;
    engine::Handle<TnD_HapticManager> hapticManager;
    engine::Handle<TnD_AudioManager> audioManager;
    Stage curStage = Stage::Dye;
    bool isBonus = false;
    engine::Handle<engine::Button> completeBtn;
    engine::Handle<engine::Button> flipBtn;
    Object matchImage;
    Object crossheir;
    engine::Handle<engine::Text> instructionsTxt;
    engine::Handle<engine::Text> totalMoneyTxt;
    Object valueAdPanel;
    engine::Handle<engine::Image> progressBarFill;
    Object progressStars;
    engine::Handle<engine::Text> curValueText;
    bool isExpPlaying = false;
    float productValue = 0.0f;
    float dyeValue = 0.0f, ironValue = 0.0f, stencilValue = 0.0f, sprayValue = 0.0f, stickerValue = 0.0f;
    int32_t starsCollected = 0;
    float dyeProgress = 0.0f, stencilProgress = 0.0f;
    float ironProgress = 0.0f;
    Object ironMeter;
    Object ironMeterFlash;
    engine::Handle<engine::Image> ironMeterFill;
    Object env;
    float dyePercentage = 0.0f;
    int32_t matchAccuracy = 0;
    float finalScore = 0.0f;
    Object colorPallete, stickerPallete;
    bool canSprayFree = false, canStickerFree = false, canIron = false, canSprayStencil = false,
         canStickerStencil = false;
    int32_t stagesCount = 0;
    bool isPerfect = true;
    engine::Handle<engine::Slider> brushSize;
    engine::Handle<engine::Button> sellBtn, retryBtn, nextLvlBtn;
    engine::Handle<engine::ParticleSystem> moneySpray, confettiSpray;
    Object rewardPanel, receiptPanel, customerPanel, soldStamp, endStars;
    SpriteRef exclusiveStampSprite;
    engine::Handle<engine::Text> tipText;
    engine::Handle<engine::Text> customerTxt, customerCaption;
    engine::Handle<engine::Image> customerBubble, customerImage;
    std::vector<SpriteRef> customerNormies, customerCelebs;
    SpriteRef normieBubble, celebBubble;
    std::vector<std::string> normieCaptions, normieOkayCaptions, normieBadCaptions, celebCaptions;
    Object vipPanel;
    engine::SequenceId vipCountdown = 0;  // the running countdown of the celebrity offer, if any
    bool vipClaimed = false;
    std::vector<std::shared_ptr<engine::Texture>> stencilMasks, stencilPrints;
    engine::Handle<engine::Text> unlockablePercentage;
    engine::Handle<engine::Image> unlockableRing, unlockableImg;
    Object unlockablePanel;
    SpriteRef bonusIconImg;
    std::vector<SpriteRef> modeIcons;
    bool canVibrate = true;
    bool canSFX = true;

    void Awake() override;
    void Start() override;

    // Stages.
    // Widens the main camera on screens taller than twice their width.
    void SetAspectRatio();
    // On a replay past the first pass through the scenes, adds stations at random.
    void RandomizeLevel();
    void OnNextButtonPressed() { CallNextStage(); }
    // The complete button: finishes the current stage and guards the button for a while.
    void CallNextStage();
    void OnCompleteDye();
    // The dye stage's own end, whatever comes next: the guide leaves, the match is fixed, the
    // garment turns upright, the design card goes and the garment can no longer be dragged. The
    // dye stage counts as completed from here on.
    void EndDyeing();
    // The complete button's answer to a press: its click, the gameplay sound stopped, and the
    // button resting for `delay` seconds (not while the sticker offer waits for an answer).
    void AcknowledgePress(float delay);
    void OnCompleteIroning();
    void OnCompleteSprayStencil();
    void OnCompleteSprayFree();
    void OnCompleteSticker();
    void StartIroning();
    engine::Sequence StartSprayStencil(float delay);
    // A level may begin with freehand spraying: a scene element starts this while still dyeing.
    engine::Sequence StartSprayFree(float delay);
    engine::Sequence StartSticker(float delay);
    // The sticker offer after stencil spraying: accept goes on to stickers, decline to the reveal.
    void PopValueAdPanel();
    void HideValueAdPanel();
    void OnStickerStart();
    void CompleteSprayStencil();
    // Opens the level-complete panel, counts the match up, then brings the end stars and the buyer.
    engine::Sequence LevelComplete(float delay);
    // Moves the progress bar to the dye match and awards the dye stage's stars and value.
    engine::Sequence UpdateDyeProgress(float percentage);
    // Makes `btn` ignore presses for `delay` seconds.
    engine::Sequence ResetButton(engine::Handle<engine::Button> btn, float delay);

    // Set-up and settings.
    void InitializeLevel();
    void ToggleVibrations();
    void ToggleSFX();

    // Palettes and unlockables.
    void PopulatePalletes();
    engine::Sequence EnablePallete(Object pallete, float delay);
    void DisableColorPallete();
    void ChangeBrushSize(float r);
    // Advances the unlock ring after a sale.
    engine::Sequence ActivateUnlockable();
    void AddProgressionEvent(const std::string&, int32_t) {}

    // Price and stars.
    void CalculateScore();
    void FakeCurScoreIncrement(int32_t amount);
    void CalculateBonusScore(float amount);
    void CollectStar(int32_t star);
    // The star a station earns: `wanted` while it is dark, else the first dark one (the dye may
    // have lit a later star alone); 0 when all three are lit.
    int32_t DarkStarFrom(int32_t wanted) const;
    // The highest star lit, 0 for none.
    int32_t HighestLitStar() const;
    void RemoveStar(int32_t star);
    engine::Sequence SpawnCashExpression(int32_t amount, bool isFake, bool isNegative, float mult);
    engine::Sequence BulkCashExpressions(int32_t count, int32_t amount, bool isNeg);
    // Counts the final match up on the level-complete panel.
    engine::Sequence CalculateAccuracy();

    // The end of the level and the sale.
    engine::Sequence ActivateEndStars();
    // Counts the sale's income up once per level, then brings the customer or the celebrity.
    engine::Sequence EnableRewardPanel(bool isVIP);
    void CollectMoney(float score);
    void EnableCustomerPanel();
    void UpdateCustomerInfo();
    void UpdateCelebrityInfo();
    void ActivateCelebrityScreen();
    // The celebrity offer panel (scene wiring): it gives up by itself after seven seconds.
    void EnableCelebrityPanel();
    void ClaimVIP() {}
    engine::Sequence VIPCountdown();
    void SkipVIP();
    void OnSellButton();
    engine::Sequence BonusComplete(float delay, bool failed);
    void LoadBonusLevel();

    // The plain fields, by name, for the state dump.
    void VisitFields(engine::FieldVisitor& visit) const;

private:
    void AwardDyeStars(float fill, float& val);
    void LightEndStar(int32_t star);
    void ShowTip(const char* tip);
    void ShowPrice();
    engine::SceneObject* StarLitImage(int32_t star) const;

    // The stage whose completion has run: the stage value stays while the next station's start
    // waits, and a press of the complete button then must not complete it again.
    std::optional<Stage> completedStage_;
};

// A price as the HUD shows it: whole values without decimals, others in their shortest form.
std::string GeneralNumber(float value);
