// Camera pictures in runs without a window: while this object lives, Camera::Render makes an
// offscreen GL context and a renderer on the first picture asked for, and draws every picture with
// them. A run that never asks for one never touches GL. Where no context can be made, one log
// line says so and pictures stay as their target was (a new target is transparent); nothing fails.
//
// One per process at a time, on the thread that renders; it puts back the render hook it found.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/render/Camera.h"
#include "platform/window/GlContext.h"

namespace engine {

class GlRenderer;

class OffscreenCameraPictures {
public:
    using ContextMaker = std::function<std::unique_ptr<GlContext>(std::string& error)>;
    explicit OffscreenCameraPictures(ContextMaker makeContext = &GlContext::CreateOffscreen);
    ~OffscreenCameraPictures();
    OffscreenCameraPictures(const OffscreenCameraPictures&) = delete;
    OffscreenCameraPictures& operator=(const OffscreenCameraPictures&) = delete;

    bool contextMade() const { return renderer_ != nullptr; }

private:
    void Render(Camera& camera);

    ContextMaker makeContext_;
    Camera::RenderHook previous_;
    bool tried_ = false;
    std::unique_ptr<GlContext> context_;
    std::unique_ptr<GlRenderer> renderer_;  // made and dropped while `context_` is current
};

}  // namespace engine
