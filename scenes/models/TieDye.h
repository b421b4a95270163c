// The tie-dye kit's models, made in code: the bandana, the sponge, the dye injector and a sparkle.
//
// Conventions as in Props.h: each function returns a new mesh with positions, unit normals, UVs in
// 0..1 and vertex colours of the same length, bounds computed; left-handed, y up, z forward, the
// front facing -z. Sizes that are parameters fall back to the default with a log line when they
// are not positive (or not finite).
#pragma once

#include <memory>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace models {

// A square of cloth in the x-y plane facing -z, in `columns` x `rows` cells, white (its material
// and its dye colour it). Pivot: the middle of its lower edge, so it hangs up from y = 0 to
// `height`, x from -width / 2 to width / 2. Defaults 1.6 x 2 in 8 x 10 cells.
std::shared_ptr<engine::Mesh> Bandana(float width = 1.6f, float height = 2.0f, int columns = 8, int rows = 10);

// A soft yellow block with rounded edges, `size` across, centred on the origin. Default 1.2 x 0.5 x 0.8.
std::shared_ptr<engine::Mesh> Sponge(const engine::Vec3& size = {1.2f, 0.5f, 0.8f});

// A squeeze bottle of dye standing upright: a round body of radius 0.3 and a cone with a thin
// nozzle on top. Pivot: the nozzle's tip; the bottle hangs below it to y = -1.6. The body's band
// (from y = -1.35 to -0.75) is white, for the bottle's dye colour.
std::shared_ptr<engine::Mesh> DyeInjector();

// A small three-dimensional star of `radius`, gold, centred on the origin. Default 0.06.
std::shared_ptr<engine::Mesh> Sparkle(float radius = 0.06f);

}  // namespace models
