/// \file
/// dusk: 32-bit surfaces, blits, effects, picture decoding, the archive-aware
/// file reader and the batch engine. Including this header gives all of them.
#pragma once

#include "dusk/batch/batch.h"
#include "dusk/blit/blit.h"
#include "dusk/effects/effects.h"
#include "dusk/file/file.h"
#include "dusk/image/plugin_folders.h"
#include "dusk/platform/machine.h"
#include "dusk/surface/surface.h"
#include "dusk/version.h"
