// The garment's side of a bonus series: its dips are counted against the level's budget, and
// leaving the dye with no dips left hands it in.
//
// In a series the garment is removed once handed in, so what it asks of the manager (the report of
// a dip, the cash popups while it sinks) runs on the manager: removing the garment never cuts a
// report short, which would lose the dip's value, or a popup, which would leave the price's
// one-popup flag set for the rest of the level. The popups of a sinking garment do not tick the
// series' income, which adds up only what the garments' dyes earn.
#include "bonus/BonusManager.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"

namespace {

// A dip that starts this deep costs nothing: the garment was pushed in from below the rim.
constexpr float kDeepestCountedEntry = -2.0f;

}  // namespace

BonusManager* DI_Player::Series() const {
    return manager ? manager->gameObject().GetComponent<BonusManager>() : nullptr;
}

void DI_Player::ReportDip() {
    if (!manager) return;
    engine::Behaviour& host = Series() ? static_cast<engine::Behaviour&>(*manager) : *this;
    dyeReport = host.StartSequence(manager->UpdateDyeProgress(ValidateMatch()));
}

void DI_Player::ShowSinkingCash() {
    if (!manager) return;
    if (Series())
        manager->StartSequence(manager->SpawnCashExpression(5, false, false, 3.0f));
    else
        StartSequence(manager->SpawnCashExpression(5, true, false, 3.0f));
}

void DI_Player::CountSeriesDip() {
    BonusManager* series = Series();
    if (series == nullptr || !series->IsOnLine(gameObject())) return;
    if (transform().position().y > kDeepestCountedEntry) series->UpdateCounter();
}

void DI_Player::HandInWhenOutOfDips() {
    BonusManager* series = Series();
    if (series == nullptr || !series->IsOnLine(gameObject())) return;
    if (series->dipsCounter == 0) series->CompleteObject();
}
