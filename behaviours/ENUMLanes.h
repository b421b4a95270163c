// The lane a runner is in, as a stored settings asset shared by the scenes that use it. Whenever
// the asset is loaded (enabled) the lane starts at the centre again, whatever was stored.
#pragma once

#include <string_view>

enum class Lanes { LEFT = 0, CENTER = 1, RIGHT = 2 };

std::string_view LaneName(Lanes lane);

class ENUMLanes {
public:
    Lanes CurrentLane = Lanes::CENTER;

    // Called when the asset is loaded.
    void OnEnable() { CurrentLane = Lanes::CENTER; }
};
