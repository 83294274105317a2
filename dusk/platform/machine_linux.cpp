/*
 * Reads the processor count from the scheduler's affinity mask and the memory size from sysconf,
 * with 1 and 0 as answers on failure, and tunes malloc under glibc.
 */
#include <sched.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "dusk/platform/machine.h"

namespace dusk::platform {

std::uint32_t AffinityProcessorCount() {
  // The mask grows until it holds every processor the system knows of.
  for (int processors = 1024; processors <= (1 << 20); processors *= 2) {
    cpu_set_t* set = CPU_ALLOC(processors);
    if (set == nullptr) return 1;
    const std::size_t size = CPU_ALLOC_SIZE(processors);
    CPU_ZERO_S(size, set);
    // Fails when the mask is smaller than the kernel's own, so the loop retries with 2048, 4096
    // and so on.
    const bool read = ::sched_getaffinity(0, size, set) == 0;
    const int count = read ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    if (read) return count > 0 ? static_cast<std::uint32_t>(count) : 1;
  }
  return 1;
}

std::uint64_t PhysicalMemoryBytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

void KeepFreedMemoryForReuse() {
#ifdef __GLIBC__
  // 33554432 bytes; the trim threshold below becomes four times that, 128 MiB.
  constexpr int kKeep = 32 << 20;
  ::mallopt(M_MMAP_THRESHOLD, kKeep);
  ::mallopt(M_TRIM_THRESHOLD, 4 * kKeep);
#endif
}

}  // namespace dusk::platform
