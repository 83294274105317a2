/// \file
/// What a writer needs to tell its own temporary files from those that a
/// process left behind when it was killed: temporary names carry the id of
/// the process that made them, and a name whose process has ended belongs to
/// nobody.
#pragma once

#include <cstdint>

namespace dusk::platform {

/// The id of this process.
std::uint32_t ProcessId();

/// Whether no process with id \p process exists. A process that exists but may
/// not be asked about (another user's) counts as running, and so does one
/// whose state cannot be told: a temporary file is removed only when its
/// writer is known to be gone.
bool ProcessEnded(std::uint32_t process);

}  // namespace dusk::platform
