// The scene kit: small shared helpers every scene builder stands on, so that a new scene kind (a
// conveyor line, a cutting table, a glider course, a weighing scale) is one builder and not
// another copy of the dye shop's helpers. Include this header for all of it, or one part:
//   Materials.h  materials by shader, lit and unlit
//   Placement.h  placing objects and making placed children; rows of evenly spaced things
//   Meshes.h     mesh renderers and mesh objects
//   Bodies.h     rigid bodies (static, kinematic, dynamic) with box, sphere and mesh colliders
//   Emitters.h   particle emitters from a settings struct with defaults
//   Animation.h  animators by controller name, warning once about a missing controller
//   Templates.h  templates for spawning, made from a built tree
//   Hud.h        the screen-space interface: anchored rects, panels, labels, pictures, buttons
// Everything is in namespace `kit` (the interface helpers in `hud`). The kit only adds: names
// stay as they are once other builders use them.
#pragma once

#include "scenes/kit/Animation.h"
#include "scenes/kit/Bodies.h"
#include "scenes/kit/Emitters.h"
#include "scenes/kit/Hud.h"
#include "scenes/kit/Materials.h"
#include "scenes/kit/Meshes.h"
#include "scenes/kit/Placement.h"
#include "scenes/kit/Templates.h"
