// The names of the temporary files that exist while writes are in flight, so
// that SIGINT, SIGTERM or SIGHUP removes them before the process ends. The
// first name registered installs the handler for each of the three signals
// that is still at its default action (a program's own handler, or a signal
// it ignores, is kept); the handler removes the names registered then and
// ends the process with 128 + the signal, the status a shell reports.
#pragma once

#include <string>

namespace dusk::platform {

// A slot holding name, or -1 when the name cannot be kept (too long, or every
// slot in use): the write goes ahead, only without the clean-up on a signal.
int RegisterInFlight(const std::string& name);

// Frees the slot (nothing for -1), once the name is gone or has become the
// target's. Called only after the rename or unlink.
void ReleaseInFlight(int slot);

}  // namespace dusk::platform
