// The animation assets of the game: clips and controllers by name.
//
// LoadFolder reads every "*.anim.json", then every "*.controller.json" and every "*.curve.json"
// under a folder (and its subfolders, in path order), and links each controller's states to the clips by name, so a
// controller may play clips from any file the library holds. The library owns what it loaded;
// animators share it through the pointers it hands out, which stay valid after the library goes.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/KeyframeCurve.h"

namespace engine {

class AnimationLibrary {
public:
    // Returns the first fault ("file: place: fault"), or an empty string. On a fault the library
    // keeps what it held before the call and whatever it had read before the faulty file.
    std::string LoadFolder(const std::filesystem::path& folder);

    // A second clip or controller of the same name is a fault naming both files.
    std::string AddClip(std::shared_ptr<const AnimationClip> clip, std::string sourceFile = {});
    // Links the controller's clips from this library first.
    std::string AddController(std::shared_ptr<AnimatorController> controller);
    std::string AddCurve(std::shared_ptr<const KeyframeCurve> curve, std::string sourceFile = {});

    std::shared_ptr<const AnimationClip> FindClip(std::string_view name) const;
    std::shared_ptr<const AnimatorController> FindController(std::string_view name) const;
    std::shared_ptr<const KeyframeCurve> FindCurve(std::string_view name) const;
    size_t clipCount() const { return clips_.size(); }
    size_t controllerCount() const { return controllers_.size(); }

private:
    struct ClipEntry {
        std::shared_ptr<const AnimationClip> clip;
        std::string sourceFile;
    };
    std::map<std::string, ClipEntry, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
    std::map<std::string, std::pair<std::shared_ptr<const KeyframeCurve>, std::string>, std::less<>> curves_;
};

}  // namespace engine
