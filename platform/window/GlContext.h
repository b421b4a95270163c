// An OpenGL 3.3 core context without a window on screen: SDL's offscreen video driver (Mesa's
// llvmpipe when there is no GPU), for headless screenshots, tests and benchmarks.
//
// Contract
// - Create makes the context current on the calling thread; it stays current until the object
//   is destroyed (which also shuts SDL's video down again when it started it). Draw into a
//   framebuffer object: the context's own window is a token one-pixel surface.
// - Creating one never needs a display. When no context can be made at all (no GL driver),
//   Create returns null and `error` says why, in one line.
// - One per thread; the renderer made in it must be destroyed before it.
#pragma once

#include <memory>
#include <string>

namespace engine {

class GlContext {
public:
    static std::unique_ptr<GlContext> CreateOffscreen(std::string& error);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // "4.5 (Core Profile) Mesa ... | llvmpipe ...": for logs and benchmark notes.
    std::string Description() const;

private:
    GlContext() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace engine
