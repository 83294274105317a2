/*
 * Asks the scheduler and sysconf about the machine, turning failures into the fallbacks 1 and 0.
 */
#include <sched.h>
#include <unistd.h>

#include "platform/machine.h"

namespace dusk::platform {

std::uint32_t AffinityProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // Pid 0 means the calling thread. The call also fails when the kernel's mask is larger than set.
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<std::uint32_t>(count) : 1;
}

std::uint64_t PhysicalMemoryBytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace dusk::platform
