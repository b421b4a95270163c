// The loader scene's behaviour: jumps straight to the scene that was played last.
#pragma once

#include "platform/Engine.h"

class GameController;

class LevelLoader final : public engine::Behaviour {
    ENGINE_COMPONENT(LevelLoader)
public:
    engine::Handle<GameController> gc;

    void Start() override;
    void LoadLevel();
};
