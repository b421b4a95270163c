// The scissor of the fabric-cutting stage. While its 2D trigger is over the fabric (the object
// tagged "Fabric") it leaves a trail, gives a light haptic every frame and sheds one wool emitter a
// frame in the colour of the fabric under it; leaving the fabric clears and hides the trail at once.
//
// The wool's colour comes from the fabric picture's middle column, at a row picked by the
// scissor's horizontal screen position (see PickColor); `nullColor` (a picture's empty pixel, say)
// is never copied, so wool keeps the last real colour. A wool emitter stays out `woolSeconds`,
// then the scissor puts it away and spawns it again later instead of copying the template anew.
#pragma once

#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/render/LineRenderers.h"

class DragMouseToMove;

class TnD_Scissor final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_Scissor)
public:
    engine::Handle<engine::TrailRenderer> tr;
    std::shared_ptr<engine::SceneObject> woolParticle;  // template: an emitter spawned each frame over the fabric
    float woolSeconds = 0.7f;                           // how long a spawned wool emitter stays out
    engine::Handle<DragMouseToMove> movement;
    float initialSensitivity = 1.0f;
    bool inFabric = false;
    engine::Color particleColor = engine::Color::White();
    engine::Color nullColor = engine::Color::Clear();

    void SpawnTrail();
    void ClearTrail();
    void PickColor();
    void SpawnWoolParticle();
    // The point of `collider` (placed in the world with the scissor's own placement) whose x-y is
    // nearest to `point`; the first on ties, the origin when the collider has no points.
    engine::Vec3 FindClosest(const engine::PolygonCollider2D& collider, engine::Vec2 point) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

private:
    std::shared_ptr<engine::Texture> FabricTexture() const;
    // Hides the wool whose time is up, ready to be spawned again.
    void PutAwaySpentWool();

    struct Wool {
        engine::Handle<engine::SceneObject> object;  // a copy of the template, out or put away
        double putAwayAt = 0.0;                      // game time
    };
    std::vector<Wool> wool_;
};
