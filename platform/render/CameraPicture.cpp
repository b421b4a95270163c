/*
 * Draws a camera once into a temporary render target and copies the pixels out, so the returned
 * texture holds its own copy of the picture.
 */
#include "platform/render/CameraPicture.h"

namespace engine {

std::shared_ptr<Texture> TakePicture(Camera& camera, int width, int height, int depthBits) {
    auto target = std::make_shared<RenderTexture>(width, height, depthBits);
    std::shared_ptr<RenderTexture> previous = camera.targetTexture;
    camera.targetTexture = target;
    camera.Render();
    camera.targetTexture = std::move(previous);
    // Sized from the target, not the arguments, because sizes below one pixel are raised there.
    auto picture = std::make_shared<Texture>(target->width(), target->height());
    picture->name = "CameraPicture";
    CopyPixels(*target->texture(), {0.0f, 0.0f, static_cast<float>(target->width()), static_cast<float>(target->height())},
               *picture, 0, 0);
    return picture;
}

}  // namespace engine
