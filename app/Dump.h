// The state dump: one JSON object that says what the game is showing and holding.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/Engine.h"

nlohmann::ordered_json DumpState(engine::Engine& engine);
