// On the camera: platforms that stand between it and the player while the player is below their
// top fade to a see-through 30 %, so the runner never disappears behind an overhang.
//
// Every frame a ray goes from this object toward the player, through everything. The hits are
// taken nearest first: a "Platform" that the player is below the top of (and not dropping faster
// than 5 units a second) is faded and ends the look; any hit of another tag makes every platform
// faded so far whole again; the player's own body ends the look. A platform hit while the player
// is above it, or falling past it fast, is left as it is.
#pragma once

#include <vector>

#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderers.h"
#include "platform/scene/SceneObject.h"

class FadeObstructingObjects final : public engine::Behaviour {
    ENGINE_COMPONENT(FadeObstructingObjects)
public:
    static constexpr float kFadedAlpha = 0.3f;
    static constexpr float kFastestFall = -5.0f;  // vertical speed below which platforms stay whole

    engine::Handle<engine::SceneObject> player;  // the object tagged "Player", found before the first frame
    std::vector<engine::Handle<engine::MeshRenderer>> changedMeshes;

    void Start() override;
    void Update() override;

private:
    bool Obstructs(const engine::Collider& platform) const;
    void Fade(engine::MeshRenderer& platform);
    void RestoreAll();
    engine::Handle<engine::Rigidbody> playerBody_;
};
