// The dye shop's station props, made in code: dye buckets, the iron, spray cans, the stencil frame,
// the sticker stamper and the garment hanger.
//
// Every function returns a new mesh (the caller owns it; share it between renderers freely) with
// positions, unit normals, UVs in 0..1 and vertex colours of the same length, triangles clockwise
// seen from the front, bounds computed. Units are the game's (about metres); left-handed, y up,
// z forward, and "the front" of a prop faces -z, towards a camera looking along +z. The vertex
// colours are the prop's own tints (alpha 1), meant to be multiplied by a white material; parts
// that take a colour from the game (the dye, the can's paint) are separate meshes in white.
//
// Sizes and pivots are given per function; sizes that are parameters fall back to the default
// with a log line when they are not positive (or not finite).
#pragma once

#include <memory>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace models {

// An open bucket of outer `radius` at the top and `height`, tapering to 88 % of the radius at the
// bottom, with a rounded lip, a wall and floor of some thickness and a carrying handle folded down
// over its front (-z) side. Pivot: the centre of the rim; the rim's top is at y = 0 and the bucket
// hangs below it to y = -height, so placing it at the dye surface puts its brim there. Extent:
// the lip reaches radius + 0.6 x the wall (0.05 x radius, 0.03..0.12), the handle radius + 0.1 on
// the x axis and the front. Defaults 1.6 x 2.2.
std::shared_ptr<engine::Mesh> Bucket(float radius = 1.6f, float height = 2.2f);
// The radius of the dye disc that fills Bucket(radius, ...) to the brim: its inner wall at the top.
float BucketDyeRadius(float radius = 1.6f);
// A flat white disc of `radius` in the x-z plane at y = 0 facing +y, in concentric rings (so a
// ripple can move its vertices); UVs map x and z across the disc. Its material takes the dye colour.
std::shared_ptr<engine::Mesh> DyeSurface(float radius = 1.6f);

// A clothes iron: a pointed steel sole plate, a tapered body and a closed handle loop on top.
// Pivot: the centre of the sole, whose pressing face is the plane y = 0 facing -y; the nose points
// +z. About 0.72 wide (x), 1.2 long (z, -0.55 to 0.65) and 0.8 high. To press a garment that hangs
// in front of it (facing -z), turn it by Euler (-90, 0, 0): the sole then faces +z.
std::shared_ptr<engine::Mesh> Iron();

// A spray can: a cylinder of radius 0.28 with a bevelled base and rounded shoulders, a white cap
// (radius 0.25, from y = 0.98 to 1.3) and a dark nozzle coming out of the cap's front, pointing +z
// (the can sprays along its forward axis). Pivot: the centre of the base (y = 0); 1.3 high. The body's bare metal shows above and below the
// label band (SprayCanLabel), which carries the can's colour.
std::shared_ptr<engine::Mesh> SprayCan();
// Where the nozzle's tip is, in the can's space (the spray's origin).
engine::Vec3 SprayCanNozzle();
// The can's paint band: an open white cylinder just outside the body from y = 0.16 to 0.84, u
// around the can (starting at +x), v up. Built to sit on SprayCan() with the same pivot.
std::shared_ptr<engine::Mesh> SprayCanLabel();

// A thin frame around an opening of `width` x `height` in the x-y plane, centred on the origin:
// bars 0.12 wide and 0.05 deep (z from -0.025 to 0.025) with chamfered edges, so the outside is
// (width + 0.24) x (height + 0.24). The stencil sheet itself is a plane of the opening's size.
// Defaults 4 x 5.
std::shared_ptr<engine::Mesh> StencilFrame(float width = 4.0f, float height = 5.0f);

// A rubber stamp: a round rubber pad (radius 0.34) on a wooden mount, a turned shaft and a red knob.
// Pivot: the centre of the pad's face, which is the plane y = 0 facing -y; the stamper rises to
// y = 1.03. Turn it by Euler (-90, 0, 0) to aim the face along +z at a garment in front of it.
std::shared_ptr<engine::Mesh> Stamper();

// A wooden coat hanger whose shoulders follow the garment's shoulder line, with a wire hook on top.
// Pivot: the top of the shoulder bar at its middle, the point Garment() hangs from; the bar spans
// x from about -1.12 to 1.12, 0.06 thick front to back, and drops to about y = -0.5 at its tips,
// a little under the garment's shoulder seam so the cloth hides it; the hook rises to y = 0.46.
std::shared_ptr<engine::Mesh> Hanger();

}  // namespace models
