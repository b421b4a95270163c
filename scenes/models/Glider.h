// The glider runner's models, made in code: the jointed character's body parts, the glider wing,
// and the course pieces (ground tiles, spikes, walls, hoops, bouncer pads, pickups, the finish
// platform and overhangs).
//
// Every function returns a new mesh with vertex colours (alpha 1) meant for a white material;
// units are the game's (about metres), y up, z the direction of the run. Pivots are given per
// function.
#pragma once

#include <memory>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace models {

// The character's parts, each with its pivot at the joint it hangs from.
// Hips: a box 0.5 wide, 0.3 high, pivot at its centre. Chest: 0.6 x 0.6 from its pivot (the waist)
// up. Head: a ball of radius 0.25 above its pivot (the neck). Arm: 0.16 thick, 0.65 long, hanging
// down from its pivot (the shoulder). Leg: 0.2 thick, 0.8 long, down from its pivot (the hip).
std::shared_ptr<engine::Mesh> RunnerHips();
std::shared_ptr<engine::Mesh> RunnerChest();
std::shared_ptr<engine::Mesh> RunnerHead();
std::shared_ptr<engine::Mesh> RunnerArm();
std::shared_ptr<engine::Mesh> RunnerLeg();

// A delta wing 3.2 wide and 1.6 deep with its nose at +z, seen from above and below, over a
// control bar; pivot: the middle of its root chord, where the character hangs.
std::shared_ptr<engine::Mesh> GliderWing();

// Ground tiles from z = 0 to `length` (top at y = 0, 1 deep, `width` wide), in two greens that
// alternate every 5 units so the run shows its speed.
std::shared_ptr<engine::Mesh> GroundRun(float length, float width);
// Rows of spikes over a pit floor from z = 0 to `length`, `width` wide; their tips at y = 1.
std::shared_ptr<engine::Mesh> SpikeBed(float length, float width);
// A red and white wall `width` wide, `height` tall and 0.6 deep standing on y = 0, centred on z = 0.
std::shared_ptr<engine::Mesh> Wall(float width, float height);
// A golden ring of radius 2 in the x-y plane (the runner flies through it along z).
std::shared_ptr<engine::Mesh> Hoop();
inline constexpr float kHoopRadius = 2.0f;
// A springy pad 2.4 across and 0.4 high standing on y = 0.
std::shared_ptr<engine::Mesh> BouncerPad();
// A faceted gem 0.8 tall centred on its pivot.
std::shared_ptr<engine::Mesh> Gem();
// A checkered platform from z = 0 to `length`, `width` wide, top at y = 0, 1 deep, with an arch
// over its start.
std::shared_ptr<engine::Mesh> FinishPlatform(float length, float width);
// A slab from z = 0 to `length`, `width` wide and 1 thick, its underside at y = 0.
std::shared_ptr<engine::Mesh> Overhang(float length, float width);
// A post `height` tall standing on y = 0 (gates, arches).
std::shared_ptr<engine::Mesh> Post(float height, engine::Color color);

}  // namespace models
