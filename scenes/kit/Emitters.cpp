/*
 * Copies an emitter definition field by field onto a new particle system, which it returns for
 * settings the definition lacks.
 */
#include "scenes/kit/Emitters.h"

#include "scenes/kit/Materials.h"

namespace kit {

engine::ParticleSystem& AddEmitter(engine::SceneObject& object, const EmitterDef& def) {
    auto& ps = object.AddComponent<engine::ParticleSystem>();
    ps.playOnAwake = def.playOnAwake;
    ps.main.startColor = def.color;
    ps.main.simulationSpace = def.space;
    ps.main.looping = def.looping;
    ps.main.duration = def.duration;
    ps.main.startLifetime = def.lifetime;
    ps.main.startSpeed = def.speed;
    ps.main.startSize = def.size;
    ps.main.gravityModifier = def.gravity;
    // The rate applies alongside the bursts, and its default is 10, so an emitter meant only to
    // burst must set it to 0.
    ps.emission.rateOverTime = def.rate;
    ps.emission.bursts = def.bursts;
    ps.shape.shapeType = def.shape;
    ps.shape.angle = def.angle;
    ps.shape.radius = def.radius;
    ps.shape.scale = def.box;
    // Without the flag, fadeFrom and fadeTo are ignored; grow works the same way.
    if (def.fade) ps.colorOverLifetime = {true, def.fadeFrom, def.fadeTo};
    if (def.grow) ps.sizeOverLifetime = {true, def.growFrom, def.growTo};
    ps.collision.enabled = def.collide;
    ps.collision.collidesWith = def.hits;
    ps.sharedMaterials = {def.material ? def.material : Unlit("Particles")};
    return ps;
}

}  // namespace kit
