// The dye shop's code-made models in one include: the garment, the station props and the shop's
// furniture and room. See each header for sizes, pivots and orientation.
#pragma once

#include "scenes/models/Garment.h"
#include "scenes/models/Props.h"
#include "scenes/models/Shop.h"
