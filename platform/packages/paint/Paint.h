// The run-time texture painting package, in one include.
//
//   PaintableMesh   a mesh with paint layers (textures in its UV space) baked to its surface
//   SphereBrush     paints the surface inside an ellipsoid around a world point
//   DecalPainter    paints a picture projected along a direction
//   PaintHitter     the tool's hit component: paints with its brushes where rays or particles hit
//   ParticleToggle  a spray tool's emitter emits while the pointer is held
//   PaintMaskShape  a stencil held in the world: paint lands only through its open cut-out
//   PaintCounter    the painted share of one channel of a layer, kept as strokes land
//   PaintFade       a layer whose paint fades over time
//   IsolateButton   selects one object among its siblings (palette slots and their tools)
//
// Everything runs on the main thread. Units are world units; textures are RGBA8, row 0 at v = 0.
#pragma once

#include "platform/packages/paint/Brushes.h"
#include "platform/packages/paint/IsolateButton.h"
#include "platform/packages/paint/PaintCounter.h"
#include "platform/packages/paint/PaintFade.h"
#include "platform/packages/paint/PaintHit.h"
#include "platform/packages/paint/PaintMaskShape.h"
#include "platform/packages/paint/PaintTypes.h"
#include "platform/packages/paint/PaintableMesh.h"
#include "platform/packages/paint/ParticleToggle.h"
#include "platform/packages/paint/SurfaceBake.h"
