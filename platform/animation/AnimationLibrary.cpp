/*
 * Fills three name-keyed maps with clips, controllers and curves, either one asset at a time or
 * from a whole folder. Each Add method returns a fault text, empty on success, and LoadFolder
 * passes the first non-empty one up and stops. The order matters: controllers are linked through
 * FindClip as they are added, so the clips they name must already be in the map.
 */
#include "platform/animation/AnimationLibrary.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// Strictly longer, so a file whose whole name is the suffix does not match.
bool EndsWith(const std::string& text, std::string_view suffix) {
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Files of one kind under `folder`, sorted, so the first fault and duplicate names come out the
// same on every machine.
std::vector<std::filesystem::path> FilesEndingWith(const std::filesystem::path& folder, std::string_view suffix,
                                                   std::string& error) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    // The error-code forms report a folder that cannot be opened or advanced through `ec`, which
    // ends the loop and becomes the fault below.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && EndsWith(it->path().filename().string(), suffix)) found.push_back(it->path());
    if (ec) error = folder.string() + ": cannot be listed (" + ec.message() + ")";
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

std::string AnimationLibrary::LoadFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return folder.string() + ": no such folder";
    std::string error;
    // All three listings are made before anything is loaded, so a folder that cannot be listed
    // adds nothing to the library. They share `error`, which a successful listing leaves as it
    // was.
    const auto clipFiles = FilesEndingWith(folder, kClipFileSuffix, error);
    const auto controllerFiles = FilesEndingWith(folder, kControllerFileSuffix, error);
    const auto curveFiles = FilesEndingWith(folder, kCurveFileSuffix, error);
    if (!error.empty()) return error;
    for (const auto& path : clipFiles) {
        ClipResult result = LoadAnimationClip(path);
        if (!result) return result.error;
        if (std::string fault = AddClip(std::move(result.clip), path.string()); !fault.empty()) return fault;
    }
    // Runs after the clip loop because AddController resolves clip names at once; the other way
    // round, a controller could only link to clips held from earlier calls.
    for (const auto& path : controllerFiles) {
        ControllerResult result = LoadAnimatorController(path);
        if (!result) return result.error;
        if (std::string fault = AddController(std::move(result.controller)); !fault.empty()) return fault;
    }
    for (const auto& path : curveFiles) {
        CurveResult result = LoadKeyframeCurve(path);
        if (!result) return result.error;
        if (std::string fault = AddCurve(std::move(result.curve), path.string()); !fault.empty()) return fault;
    }
    return {};
}

std::string AnimationLibrary::AddClip(std::shared_ptr<const AnimationClip> clip, std::string sourceFile) {
    if (!clip) return "a null clip was added";
    if (const auto it = clips_.find(clip->name); it != clips_.end())
        return sourceFile + ": a clip named \"" + clip->name + "\" is already in " + it->second.sourceFile;
    // Copied before `clip` is moved from: the arguments of one call have no fixed order, so
    // reading clip->name inside emplace could meet an already emptied pointer.
    const std::string name = clip->name;
    clips_.emplace(name, ClipEntry{std::move(clip), std::move(sourceFile)});
    return {};
}

std::string AnimationLibrary::AddController(std::shared_ptr<AnimatorController> controller) {
    if (!controller) return "a null controller was added";
    if (const auto it = controllers_.find(controller->name); it != controllers_.end())
        return controller->sourceFile + ": a controller named \"" + controller->name + "\" is already in " +
               it->second->sourceFile;
    // Linking comes before the insertion, so a controller with an unresolved clip is reported and
    // never becomes findable. Once stored it is held as const.
    const std::string fault = controller->LinkClips([this](std::string_view name) { return FindClip(name); });
    if (!fault.empty()) return fault;
    const std::string name = controller->name;
    controllers_.emplace(name, std::move(controller));
    return {};
}

std::string AnimationLibrary::AddCurve(std::shared_ptr<const KeyframeCurve> curve, std::string sourceFile) {
    if (!curve) return "a null curve was added";
    // The entry is a pair of the curve and its source file, hence `second.second` for the file of
    // the curve that took the name first.
    if (const auto it = curves_.find(curve->name()); it != curves_.end())
        return sourceFile + ": a curve named \"" + curve->name() + "\" is already in " + it->second.second;
    const std::string name = curve->name();
    curves_.emplace(name, std::pair{std::move(curve), std::move(sourceFile)});
    return {};
}

std::shared_ptr<const KeyframeCurve> AnimationLibrary::FindCurve(std::string_view name) const {
    const auto it = curves_.find(name);
    return it == curves_.end() ? nullptr : it->second.first;
}

std::shared_ptr<const AnimationClip> AnimationLibrary::FindClip(std::string_view name) const {
    // The map's std::less<> compares a string_view with the keys directly, so a lookup builds no
    // temporary string.
    const auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.clip;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::FindController(std::string_view name) const {
    const auto it = controllers_.find(name);
    return it == controllers_.end() ? nullptr : it->second;
}

}  // namespace engine
