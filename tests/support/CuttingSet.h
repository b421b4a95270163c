// A small cutting set for tests, until the cutting stage has a scene of its own: a coloured quad
// that the cutting manager photographs with its off-screen camera into a 1242 x 2688 picture that
// becomes the sliceable fabric (tag "Fabric"), the pattern's box, a path that crosses the fabric
// from outside to outside, and the scissor (2D trigger, trail, wool, tracked slicer, path follower)
// that cuts along it while the finger is held; slices reach the manager's IdentifyCuts, and before
// each one a hidden copy goes to AddBackup. The picture needs a camera renderer: the set makes
// offscreen camera pictures on first use. Built and stepped until the scissor may go.
#pragma once

#include <memory>

#include "platform/Engine.h"
#include "platform/window/CameraPictures.h"
#include "support/World.h"

class TnD_CuttingManager;

namespace testing_support {

struct CuttingSet {
    static constexpr engine::Color kQuadColor{0.2f, 0.6f, 0.8f, 1.0f};  // whole bytes, so the picture holds it exactly
    static constexpr float kQuadWidth = 8.0f, kQuadHeight = 14.0f;
    static constexpr int kPictureWidth = 1242, kPictureHeight = 2688;

    CuttingSet();
    // The picture came out (false where no GL context can be made: it is transparent then).
    bool pictured();

    std::unique_ptr<engine::OffscreenCameraPictures> pictures;
    std::unique_ptr<World> world;
    engine::SceneObject* scissor = nullptr;
    TnD_CuttingManager* manager = nullptr;
};

}  // namespace testing_support
