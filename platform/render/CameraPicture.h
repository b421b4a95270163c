// A camera's picture: the camera drawn once into a new render target and read back into a new
// RGBA8 texture, as a game takes a photograph of the scene for a sprite.
//
// The render goes through Camera::Render (whatever renderer the process installed: the window's,
// the offscreen one of a headless run). The camera's own target is put back afterwards. A camera
// that clears only depth draws over a new, transparent target, so what it does not see stays
// alpha 0. Without a renderer the picture is what the target started as (transparent, or the
// background colour of a solid-colour camera).
#pragma once

#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/Texture.h"

namespace engine {

// Sizes below one pixel are raised to one (with a log line).
std::shared_ptr<Texture> TakePicture(Camera& camera, int width, int height, int depthBits = 24);

}  // namespace engine
