/*
 * Opens an SDL window with a GL context, turns its events into engine input and fits the game's
 * fixed-size screen into whatever drawable the window has. Pointer events pass through ToScreen,
 * which relies on GameViewport, so input and picture share one letterbox computed afresh from the
 * current drawable size. A frame starts with BeginFrame and ends with Present, both of which need
 * the context that Open made current.
 */
#include "platform/window/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/Log.h"

namespace engine {
namespace {

// Keys without a case give nullopt and never reach the game. F9 is one of them: PumpEvents handles
// it from the raw keycode alone.
std::optional<Key> MapKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_F1: return Key::F1;
        case SDLK_F2: return Key::F2;
        case SDLK_F11: return Key::F11;
        case SDLK_F12: return Key::F12;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_a: return Key::A;
        case SDLK_c: return Key::C;
        case SDLK_d: return Key::D;
        case SDLK_v: return Key::V;
        case SDLK_x: return Key::X;
        case SDLK_KP_1: return Key::Keypad1;
        case SDLK_KP_2: return Key::Keypad2;
        case SDLK_KP_3: return Key::Keypad3;
        case SDLK_SPACE: return Key::Space;
        default: return std::nullopt;
    }
}

SDL_Window* W(void* p) { return static_cast<SDL_Window*>(p); }

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display for the window (") + SDL_GetError() + "); run with --headless";
        return nullptr;
    }
    // Made only once SDL's video has started, because the destructor always shuts it down. From
    // here on each early return cleans up through `win`.
    std::unique_ptr<Window> win(new Window());
    // Without a display SDL falls back to drivers that show nothing: no window for the player,
    // unless SDL_VIDEODRIVER asked for one of them on purpose.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        (asked == nullptr || SDL_strcasecmp(asked, driver) != 0)) {
        error = std::string("no display for the window (SDL found only its '") + driver + "' driver); run with --headless";
        return nullptr;
    }
    win->config_ = config;
    // Taken before the window and context exist, so Now() counts the time spent opening them too.
    win->startTicks_ = SDL_GetPerformanceCounter();
    // GL attributes are global to SDL; the reset drops whatever an earlier context in the process
    // asked for.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    // The screen's aspect, as large as fits in nine tenths of the display.
    int w = config.screenWidth, h = config.screenHeight;
    SDL_Rect usable{0, 0, 1280, 720};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // The 1.0 keeps the window from growing beyond the screen's own size. A 1080x1920 screen
        // on a 1920x1080 usable area gets min(1, 1.6, 0.50625), so the window opens at 547x972.
        const double fit = std::min({1.0, 0.9 * usable.w / w, 0.9 * usable.h / h});
        w = std::max(16, static_cast<int>(std::lround(w * fit)));
        h = std::max(16, static_cast<int>(std::lround(h * fit)));
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Four samples per pixel for smooth edges where the driver offers them; else none.
    SDL_GLContext context = nullptr;
    // The sample attributes have to be set before the window is created, since its pixel format
    // may depend on them; each try therefore makes a new window.
    for (int samples : {4, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        SDL_Window* window =
            SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (window == nullptr) {
            error = std::string("the window does not open: ") + SDL_GetError();
            continue;
        }
        context = SDL_GL_CreateContext(window);
        if (context != nullptr) {
            // Stored only on success: a window whose context failed is destroyed below, and the
            // destructor must not see it again.
            win->window_ = window;
            break;
        }
        error = std::string("no OpenGL 3.3 core context for the window: ") + SDL_GetError();
        SDL_DestroyWindow(window);
    }
    if (context == nullptr) return nullptr;
    // The first try may have left a message although the second one worked.
    error.clear();
    win->fullscreen_ = config.fullscreen;
    win->context_ = context;
    SDL_GL_MakeCurrent(W(win->window_), context);
    // epoxy reads the version from the current context, so this has to follow SDL_GL_MakeCurrent.
    if (epoxy_gl_version() < 33) {
        error = "the window's GL context is older than 3.3";
        return nullptr;
    }
    win->vsync_ = config.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (config.vsync && !win->vsync_) LogInfo("window", "vsync is not available; frames are paced at 60 per second");
    return win;
}

// Also runs for a window that Open gave up on, hence the null checks. The context goes before the
// window it was made for.
Window::~Window() {
    if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_ != nullptr) SDL_DestroyWindow(W(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

double Window::Now() const {
    // The ticks are subtracted as integers first, so a large counter value costs no precision in
    // the conversion to double.
    return static_cast<double>(SDL_GetPerformanceCounter() - startTicks_) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// The smaller of the two scales makes the whole screen fit, and the rest is split evenly into
// bars. A 1080x1920 screen in a 1920x1080 drawable has scale 0.5625, giving 608x1080 at x = 656, y
// = 0. The size is never below 1, which ToScreen needs because it divides by it.
Viewport Window::GameViewport() const {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(W(window_), &dw, &dh);
    if (dw <= 0 || dh <= 0) return {0, 0, 1, 1};
    const double scale = std::min(static_cast<double>(dw) / config_.screenWidth, static_cast<double>(dh) / config_.screenHeight);
    const int w = std::max(1, static_cast<int>(std::lround(config_.screenWidth * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(config_.screenHeight * scale)));
    return {(dw - w) / 2, (dh - h) / 2, w, h};
}

Vec2 Window::ToScreen(int windowX, int windowY) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(W(window_), &ww, &wh);
    SDL_GL_GetDrawableSize(W(window_), &dw, &dh);
    if (ww <= 0 || wh <= 0) return Vec2(0.0f);
    // Window points -> drawable pixels from the bottom -> the game's screen pixels.
    const double px = (windowX + 0.5) * dw / ww;
    // SDL counts y from the top, the viewport from the bottom, so y is flipped here.
    const double py = dh - (windowY + 0.5) * dh / wh;
    const Viewport vp = GameViewport();
    const double sx = (px - vp.x) / vp.width * config_.screenWidth;
    const double sy = (py - vp.y) / vp.height * config_.screenHeight;
    // Both ends are included: a press in the right-hand bar gives exactly screenWidth, not
    // screenWidth - 1.
    return {static_cast<float>(std::clamp(sx, 0.0, static_cast<double>(config_.screenWidth))),
            static_cast<float>(std::clamp(sy, 0.0, static_cast<double>(config_.screenHeight)))};
}

WindowRequests Window::PumpEvents(Input& input) {
    WindowRequests requests;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: requests.quit = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) requests.quit = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                // `pointerHeld_` pairs the events: a second Down while held is dropped, and so is
                // an Up whose Down was not seen here.
                if (e.button.button == SDL_BUTTON_LEFT && !pointerHeld_) {
                    pointerHeld_ = true;
                    input.QueuePointer(PointerEvent::Down, ToScreen(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && pointerHeld_) {
                    pointerHeld_ = false;
                    input.QueuePointer(PointerEvent::Up, ToScreen(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION: input.QueuePointer(PointerEvent::Move, ToScreen(e.motion.x, e.motion.y)); break;
            case SDL_KEYDOWN: {
                // Without this, holding F11 would keep switching full screen back and forth. The
                // break leaves the switch, not the polling loop.
                if (e.key.repeat) break;
                const SDL_Keycode k = e.key.keysym.sym;
                if (k == SDLK_ESCAPE) requests.quit = true;
                if (k == SDLK_F11) ToggleFullscreen();
                if (k == SDLK_F12) requests.screenshot = true;
                if (k == SDLK_F9) requests.saveRecording = true;
                // Escape, F11 and F12 are queued for the game as well as acted on above.
                if (auto key = MapKey(k)) input.QueueKey(*key);
                break;
            }
            default: break;
        }
    }
    return requests;
}

void Window::BeginFrame() {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(W(window_), &dw, &dh);
    // Offscreen drawing may have left another framebuffer bound; 0 is the window's own.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    // glClear obeys the scissor box and the depth mask, so state left from the previous frame
    // could keep parts of the colour or depth from being cleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.08f, 0.08f, 0.09f, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Window::Present() { SDL_GL_SwapWindow(W(window_)); }

// The flag is flipped first because it selects the mode to ask for, and flipped back on failure so
// that it still matches the window and the next press tries the same switch again.
void Window::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    if (SDL_SetWindowFullscreen(W(window_), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        LogWarning("window", std::string("full screen cannot be switched: ") + SDL_GetError());
        fullscreen_ = !fullscreen_;
    }
}

}  // namespace engine
