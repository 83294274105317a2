// dusk: 32-bit surfaces, blits, effects and picture decoding.
#pragma once

#include "blit/blit.h"
#include "dusk_version.h"
#include "effects/effects.h"
#include "surface/surface.h"
