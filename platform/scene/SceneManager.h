// The scene list and scene loading.
//
// The scene list maps a build index to a builder that fills an empty scene with its objects.
// - LoadScene(i) replaces the active scene at the end of the frame.
// - LoadSceneAsync(i) builds scene i ahead, inert, and returns its load. While the load's
//   activation is held, nothing of the new scene runs; releasing it (AllowActivation) makes the new
//   scene replace the active one at the end of that frame. A later LoadScene or LoadSceneAsync
//   discards a held load that was never released.
// Only the engine's services (preference store, publisher, haptics) outlive a scene.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Scene;

struct SceneEntry {
    std::string name;
    std::function<void(Scene&)> build;
};

class SceneList {
public:
    void Add(SceneEntry entry) { entries_.push_back(std::move(entry)); }
    int Count() const { return static_cast<int>(entries_.size()); }
    const SceneEntry* At(int buildIndex) const {
        if (buildIndex < 0 || buildIndex >= Count()) return nullptr;
        return &entries_[static_cast<size_t>(buildIndex)];
    }

private:
    std::vector<SceneEntry> entries_;
};

// A background load whose activation may be held.
class SceneLoad {
public:
    int buildIndex() const { return buildIndex_; }
    bool allowSceneActivation() const { return allowActivation_; }
    void AllowActivation() { allowActivation_ = true; }
    // True once its scene has become the active one; a discarded load never gets there.
    bool isDone() const { return done_; }
    bool discarded() const { return discarded_; }

private:
    friend class SceneManager;
    int buildIndex_ = -1;
    bool allowActivation_ = false;
    bool done_ = false;
    bool discarded_ = false;
    std::unique_ptr<Scene> scene_;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void SetList(SceneList list) { list_ = std::move(list); }
    const SceneList& list() const { return list_; }
    int sceneCountInBuildSettings() const { return list_.Count(); }

    Scene* activeScene() const { return active_.get(); }
    int activeBuildIndex() const;

    // Returns false (and logs) for an index outside the list.
    bool LoadScene(int buildIndex);
    std::shared_ptr<SceneLoad> LoadSceneAsync(int buildIndex);

    // The engine's side: at the end of a frame, swap in the scene that is due, if any.
    // Returns true when a new scene became active.
    bool ActivatePending();
    // Builds and activates a scene now (start-up, tests).
    bool LoadNow(int buildIndex);
    // Builds and activates now a scene that is not in the list (a tool's scene, such as a gallery
    // of behaviours): its build index is -1, so nothing that walks the list ever reaches it.
    void LoadOutsideList(const SceneEntry& entry);
    void UnloadAll();

private:
    std::unique_ptr<Scene> Build(int buildIndex);
    void Activate(std::unique_ptr<Scene> scene);
    void DiscardHeld();

    Engine* engine_;
    SceneList list_;
    std::unique_ptr<Scene> active_;
    int pendingIndex_ = -1;
    std::shared_ptr<SceneLoad> held_;
};

}  // namespace engine
