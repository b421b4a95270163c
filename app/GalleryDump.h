// The dump's `gallery` key: the state of each station of the behaviour gallery, by the name of
// the behaviour it shows, as a tester checks it after scripted input.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/scene/Scene.h"

nlohmann::ordered_json GalleryState(engine::Scene& scene);
