/*
 * Builds scenes from the list and swaps them in, keeping one active scene. A request is either an
 * index built at swap time or a held load built ahead, and ActivatePending takes the index first.
 * Every swap goes through Activate, which fixes the order of release, tear-down, adoption and
 * going live.
 */
#include "platform/scene/SceneManager.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace engine {

SceneManager::SceneManager(Engine& engine) : engine_(&engine) {}
SceneManager::~SceneManager() { UnloadAll(); }

int SceneManager::activeBuildIndex() const { return active_ ? active_->buildIndex() : -1; }

std::unique_ptr<Scene> SceneManager::Build(int buildIndex) {
    const SceneEntry* entry = list_.At(buildIndex);
    if (entry == nullptr) {
        LogError("scene", "no scene at build index " + std::to_string(buildIndex) + " (the list has " +
                              std::to_string(list_.Count()) + ")");
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(*engine_, buildIndex, entry->name);
    if (entry->build) entry->build(*scene);
    return scene;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (list_.At(buildIndex) == nullptr) {
        LogError("scene", "cannot load build index " + std::to_string(buildIndex));
        return false;
    }
    // Reached only for a valid index, so a bad one leaves the held load and any earlier request
    // alone. Of two calls in one frame, the later index wins.
    DiscardHeld();
    pendingIndex_ = buildIndex;
    return true;
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(int buildIndex) {
    auto load = std::make_shared<SceneLoad>();
    load->buildIndex_ = buildIndex;
    // The whole build runs inside this call; only activation waits. On failure the caller gets a
    // load already marked discarded, not null, and an earlier held load survives.
    auto scene = Build(buildIndex);
    if (!scene) {
        load->discarded_ = true;
        return load;
    }
    DiscardHeld();
    load->scene_ = std::move(scene);
    held_ = load;
    return load;
}

void SceneManager::DiscardHeld() {
    if (!held_) return;
    held_->discarded_ = true;
    held_->scene_.reset();
    held_.reset();
}

bool SceneManager::ActivatePending() {
    if (pendingIndex_ >= 0) {
        int index = pendingIndex_;
        // Cleared before building, so a LoadScene called from the new scene's Awake is kept for
        // the next swap.
        pendingIndex_ = -1;
        auto scene = Build(index);
        if (!scene) return false;
        Activate(std::move(scene));
        return true;
    }
    if (held_ && held_->allowActivation_) {
        // Taken out of `held_` first, so a LoadScene during activation cannot discard the load
        // being activated.
        auto load = std::move(held_);
        Activate(std::move(load->scene_));
        load->done_ = true;
        return true;
    }
    return false;
}

void SceneManager::Activate(std::unique_ptr<Scene> scene) {
    // The old scene goes first, so the new one never sees it; what it carries moves across.
    std::vector<std::shared_ptr<SceneObject>> carried;
    if (active_) {
        // Must precede TearDown, which removes everything still in `roots_`.
        carried = active_->ReleaseCarried();
        active_->TearDown();
    }
    active_.reset();
    scene->AdoptCarried(std::move(carried));
    // Assigned before GoLive, so an Awake that asks for the active scene gets the new one.
    active_ = std::move(scene);
    active_->GoLive();
}

bool SceneManager::LoadNow(int buildIndex) {
    // Earlier requests are dropped even if the build then fails; the active scene stays in that
    // case.
    DiscardHeld();
    pendingIndex_ = -1;
    auto scene = Build(buildIndex);
    if (!scene) return false;
    Activate(std::move(scene));
    return true;
}

void SceneManager::LoadOutsideList(const SceneEntry& entry) {
    DiscardHeld();
    pendingIndex_ = -1;
    auto scene = std::make_unique<Scene>(*engine_, -1, entry.name);
    if (entry.build) entry.build(*scene);
    Activate(std::move(scene));
}

void SceneManager::UnloadAll() {
    DiscardHeld();
    if (active_) active_->TearDown();
    active_.reset();
}

}  // namespace engine
