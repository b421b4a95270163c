// The dye-shop level's manager: the feedback settings and the level's set-up.
#pragma once

#include "platform/Engine.h"
#include "platform/core/Fields.h"

class UIController;

class DI_Manager final : public engine::Behaviour {
    ENGINE_COMPONENT(DI_Manager)
public:
    bool isBonus = false;
    bool canSFX = true;
    bool canVibrate = true;
    engine::Handle<UIController> ui;

    void Awake() override;

    // Sets the level up at scene start: the level's stations and palettes.
    void InitializeLevel();
    // Flip a feedback setting, show or hide its toggle's off mark and store it.
    void ToggleVibrations();
    void ToggleSFX();

    // The plain fields, by name, for the state dump.
    void VisitFields(engine::FieldVisitor& visit) const;
};
