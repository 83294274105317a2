// Whether a standard stream is a terminal, for programs that show progress
// only to a person watching.
#pragma once

namespace dusk::platform {

bool StandardErrorIsTerminal();

}  // namespace dusk::platform
