// The desktop window: an SDL2 window with an OpenGL 3.3 core context, its event pump, and the
// mapping of mouse and touch onto the game's screen.
//
// Contract
// - The game's screen (`screenWidth` x `screenHeight`, the engine's Screen) keeps its size
//   whatever the window does: the window opens at the screen's aspect, scaled to fit the
//   display, and shows the screen letterboxed into whatever size the player gives it (resizing,
//   full screen). Pointer positions are mapped into the screen's pixels, origin bottom-left;
//   presses outside the picture land on its nearest edge.
// - The mouse's left button is the primary pointer; touch arrives as the mouse (SDL turns the
//   first finger into mouse events). Keys the engine knows are queued for the game; Escape and
//   closing the window ask to quit, F11 toggles full screen, F12 asks for a screenshot and F9
//   for the recording of the session so far.
// - Open returns null, with one line in `error`, when there is no display or no GL 3.3 context.
#pragma once

#include <memory>
#include <string>

#include "platform/gfx/Renderer.h"
#include "platform/input/Input.h"

namespace engine {

struct WindowConfig {
    std::string title = "dyeshop";
    int screenWidth = 1080;
    int screenHeight = 1920;
    bool fullscreen = false;
    bool vsync = true;
};

// What the player asked of the window during one pump.
struct WindowRequests {
    bool quit = false;
    bool screenshot = false;
    bool saveRecording = false;  // F9: keep the session so far as a replay
};

class Window {
public:
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every pending event: pointer and keys into `input`, the window's own keys here.
    WindowRequests PumpEvents(Input& input);
    // Where the game's screen shows in the drawable, in pixels (origin bottom-left).
    Viewport GameViewport() const;
    // Clears the drawable's bars around the picture; call before drawing a frame.
    void BeginFrame();
    void Present();
    void ToggleFullscreen();
    bool vsync() const { return vsync_; }
    // Seconds since the window opened, from the high-resolution clock.
    double Now() const;

private:
    Window() = default;
    Vec2 ToScreen(int windowX, int windowY) const;

    WindowConfig config_;
    void* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool pointerHeld_ = false;
    uint64_t startTicks_ = 0;
};

}  // namespace engine
