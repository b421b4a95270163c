// The behaviour gallery: one scene outside the scene list (`dyeshop --gallery`) with a labelled
// station for each general behaviour that no level uses, so a designer can see it work before
// placing it. Progression never reaches it.
//
// The stations stand in a grid of three columns and four rows on the z = 0 plane, seen by a
// camera on the z axis; each has a name, a line saying what it shows and a live readout under it.
// A station's pointer behaviours listen only to a finger that went down in the station's cell,
// so a drag at one station never moves another (keys V and A act wherever the finger is).
#pragma once

#include <memory>

#include "platform/scene/SceneManager.h"
#include "scenes/GameAssets.h"

inline constexpr const char* kGallerySceneName = "gallery";

// The gallery as a scene to load outside the list.
engine::SceneEntry GalleryEntry(std::shared_ptr<const GameAssets> assets);

void BuildGallery(engine::Scene& scene, const GameAssets& assets);
