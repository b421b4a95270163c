/*
 * Draws camera pictures through a hook that the constructor installs in Camera and the destructor
 * swaps back for the previous one. The first picture builds the context and renderer; later ones
 * reuse them.
 */
#include "platform/window/CameraPictures.h"

#include "platform/core/Log.h"
#include "platform/gfx/Renderer.h"

namespace engine {

OffscreenCameraPictures::OffscreenCameraPictures(ContextMaker makeContext) : makeContext_(std::move(makeContext)) {
    previous_ = Camera::SetRenderHook([this](Camera& camera) { Render(camera); });
}

OffscreenCameraPictures::~OffscreenCameraPictures() {
    // The hook captures `this`, so it goes before the members it uses.
    Camera::SetRenderHook(std::move(previous_));
    renderer_.reset();
    context_.reset();
}

void OffscreenCameraPictures::Render(Camera& camera) {
    if (!tried_) {
        // Set before the attempt, so a failure is logged once and not retried for each picture.
        tried_ = true;
        std::string error;
        context_ = makeContext_ ? makeContext_(error) : nullptr;
        if (context_) {
            auto renderer = std::make_unique<GlRenderer>();
            if (renderer->ok())
                renderer_ = std::move(renderer);
            else
                error = "the renderer does not work in this context (" + context_->Description() + ")";
        }
        if (!renderer_) {
            LogWarning("gfx", "camera pictures need an OpenGL context and none can be made (" + error +
                                  "); pictures are transparent");
            context_.reset();
        }
    }
    if (renderer_) renderer_->RenderCamera(camera);
}

}  // namespace engine
