// The bonus series: a line of garments, each dyed to its own design and handed in, on one budget
// of dips for the whole level.
//
// It sits beside DI_Manager on the root of the control rig in bonus-series scenes. Before the
// first frame it makes copies of the designs' garments ahead of the line (inactive, off to the
// left at (-15, 3, 10)); 1.5 s later the first garment slides to the working place (0, 3, 10)
// while the three buckets take that design's dyes and the HUD shows its picture; half a second
// after that the dip and order counters appear. The garment counts each dip above y = -2
// (UpdateCounter); the next button, or leaving the dye with no dips left, hands it in
// (CompleteObject): it slides off to the right and is removed, and its match decides: above 70 %
// it completes an order, otherwise it is rejected and its design comes round again later. The
// level ends in success when every order is complete, in failure when the dips run out first; the
// end screen shows the income and the orders completed, and the income goes into the money.
//
// Garment i on the line is a copy of design i mod n (n designs); copies are made three passes at a
// time at first and one pass more whenever the line is about to run out.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Widgets.h"
#include "tools/TnD_Dye.h"

class DI_Manager;
class UIController;

class BonusManager final : public engine::Behaviour {
    ENGINE_COMPONENT(BonusManager)
public:
    using Object = engine::Handle<engine::SceneObject>;

    engine::Handle<DI_Manager> manager;
    engine::Handle<UIController> ui;
    std::vector<TnD_PlayableObject> playableObjects;  // the designs, in order
    std::vector<Object> cachedObjects;                // index curCount is the garment on the line
    int32_t curCount = 0;
    int32_t totalOrderCount = 10;  // the number of designs, from the first frame on
    int32_t curOrderCount = 0;     // orders still to complete
    std::vector<Object> containers;  // the three dye buckets
    int32_t dipsCounter = 30;
    engine::Handle<engine::Image> matchImage;
    engine::Handle<engine::Text> countTxt;  // with an animator that has "TnD_BonusTimer_Tick"
    engine::Handle<engine::Text> productCountTxt;
    engine::Handle<engine::Text> totalIncomeTxt;
    engine::Handle<engine::Text> productsCompletedTxt;
    Object hudBonusPanel;  // its first two children are the counters, shown once a garment is in
    Object endScreenPanel;
    engine::Handle<engine::Button> nextBtn;  // calls onCompleteProduct
    Object retryBtn;  // scene wiring: the end screen's retry, shown only after a failure

    static constexpr float kPassMark = 70.0f;  // a match above this completes an order
    static constexpr const char* kTickState = "TnD_BonusTimer_Tick";
    static const engine::Vec3 kMakePosition;   // where copies wait, left of the line
    static const engine::Vec3 kWorkPosition;   // where the garment is dyed
    static const engine::Vec3 kLeavePosition;  // where handed-in garments go, right of the line

    // Preparation: the copies, the first garment's arrival and the counters.
    void Start() override;

    // One dip into a bucket (the garment calls it while its pivot is above y = -2).
    void UpdateCounter();
    // Hands the garment on the line in. Does nothing while no garment is on the line (before the
    // first arrives, or once the level has ended).
    void CompleteObject();
    // The next button.
    void onCompleteProduct() { CompleteObject(); }

    void ValidateProduct();
    void CompleteProduct();
    void SpawnNextObject();
    void CacheObjects();

    engine::Sequence InitializeLevel();
    engine::Sequence moveObject(engine::Vec3 startPos, engine::Vec3 endPos, float speedMult, Object gObject,
                                bool completed);
    engine::Sequence FinishLevel(bool failed);

    // Whether `garment` is the one on the line: the garment's dips and hand-ins count only then,
    // not while a handed-in garment slides out through the buckets.
    bool IsOnLine(const engine::SceneObject& garment) const { return onLine_ && onLine_.Get() == &garment; }
    bool hasEnded() const { return ended_; }
    engine::SceneObject* garmentOnLine() const { return onLine_.Get(); }

    // The series' counters, by name, for the state dump.
    void VisitFields(engine::FieldVisitor& visit) const;

private:
    // After a hand-in: the next garment, or the end when the dips have run out.
    void NextOrFinish();
    // The design of the garment at `curCount`, or null when there is none.
    const TnD_PlayableObject* CurrentDesign() const;
    void ShowCounters(bool shown);
    // The next garment counts its value from zero. A report of the handed-in garment's last dip
    // that is still under way is let finish first, so that dip is paid once, to that garment.
    void StartNextValue();
    engine::Sequence StartNextValueAfter(engine::SequenceId report);
    void Finish(bool failed);

    Object onLine_;                  // the current garment, from its call onto the line to its hand-in
    engine::SequenceId arrival_ = 0;  // the current garment's arrival move
    engine::SequenceId pendingReport_ = 0;  // the handed-in garment's last dip report, if running
    bool ended_ = false;
};
