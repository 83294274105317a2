/*
 * Tells whether standard error goes to a terminal, using isatty.
 */
#include <unistd.h>

#include "dusk/platform/terminal.h"

namespace dusk::platform {

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace dusk::platform
