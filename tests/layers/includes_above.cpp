// Built as part of the file layer's view, this must not compile: surface/
// lies above file/.
#include "dusk/file/file.h"
#include "dusk/surface/surface.h"
