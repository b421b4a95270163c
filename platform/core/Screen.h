// The screen the game draws to: its size in pixels (origin bottom-left, as the pointer's).
#pragma once

namespace engine {

struct Screen {
    int width = 1080;
    int height = 1920;
    float aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
};

}  // namespace engine
