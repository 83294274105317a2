/// \file
/// What the machine gives the process: the processors it may run on and the
/// memory installed, for sizing a pool of workers and their memory.
#pragma once

#include <cstdint>

namespace dusk::platform {

/// The processors in the process's CPU affinity mask (so `taskset -c 0` gives
/// 1); at least 1, also when the system cannot tell.
[[nodiscard]] std::uint32_t AffinityProcessorCount();

/// The physical memory of the machine in bytes; 0 when the system cannot tell.
[[nodiscard]] std::uint64_t PhysicalMemoryBytes();

/// Asks the C library to keep freed blocks of up to 32 MiB for reuse instead
/// of handing them back to the system at once. A program that allocates and
/// frees picture-sized blocks for every name (the batch job) otherwise pays
/// fresh page faults and, with several threads, mapping changes that stall
/// every other thread. Process-wide, so only programs call it, never the
/// library; where the C library has no such setting it does nothing.
void KeepFreedMemoryForReuse();

}  // namespace dusk::platform
