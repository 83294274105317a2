// dusk: 32-bit surfaces, blits, effects, picture decoding and the batch engine.
#pragma once

#include "batch/batch.h"
#include "blit/blit.h"
#include "dusk_version.h"
#include "effects/effects.h"
#include "surface/surface.h"
