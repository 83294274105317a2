// Built as part of the file layer's view: its own headers and those below.
#include "dusk/base/types.h"
#include "dusk/file/file.h"
#include "dusk/platform/file.h"
