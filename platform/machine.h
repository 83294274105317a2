// What the machine gives the process: the processors it may run on and the
// memory installed, for sizing a pool of workers and their memory.
#pragma once

#include <cstdint>

namespace dusk::platform {

// The processors in the process's CPU affinity mask (so `taskset -c 0` gives
// 1); at least 1, also when the system cannot tell.
std::uint32_t AffinityProcessorCount();

// The physical memory of the machine in bytes; 0 when the system cannot tell.
std::uint64_t PhysicalMemoryBytes();

}  // namespace dusk::platform
