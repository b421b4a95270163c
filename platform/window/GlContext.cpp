#include "platform/window/GlContext.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <cstring>
#include <string>

namespace engine {
namespace {

// Keeps the GL driver (Mesa's "*_dri.so") mapped until the process ends, although SDL unloads
// it with the video subsystem. Loading it again for the next context costs the driver's start-up
// once more, and a driver that is gone leaves "<unknown module>" in leak reports, which no
// suppression can name; the sanitizer run suppresses the driver's own few hundred bytes by its
// module name (tests/gfx/lsan.supp).
void PinGlDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            const size_t n = name ? std::strlen(name) : 0;
            if (n > 7 && std::strcmp(name + n - 7, "_dri.so") == 0 && std::strstr(name, "/dri/") != nullptr)
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace

std::unique_ptr<GlContext> GlContext::CreateOffscreen(std::string& error) {
    // The offscreen driver needs no display; it is chosen here whatever SDL_VIDEODRIVER says, so
    // a desktop session's tests and screenshots never flash a window either.
    const char* previous = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string before = previous ? previous : "";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // A window opened later in the process chooses its driver as it would have.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, previous ? before.c_str() : nullptr);
    if (started != 0) {
        error = std::string("SDL's offscreen video driver does not start: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<GlContext> ctx(new GlContext());
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("dyeshop offscreen", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        error = std::string("no offscreen GL surface: ") + SDL_GetError();
        return nullptr;  // the context's destructor shuts the video down again
    }
    ctx->window_ = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    ctx->context_ = context;
    SDL_GL_MakeCurrent(window, context);
    PinGlDriver();
    if (epoxy_gl_version() < 33) {
        error = "the GL context is older than 3.3 (" + ctx->Description() + ")";
        return nullptr;
    }
    return ctx;
}

GlContext::~GlContext() {
    if (context_ != nullptr) {
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_ != nullptr) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string GlContext::Description() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version ? version : "?") + " | " + (renderer ? renderer : "?");
}

}  // namespace engine
