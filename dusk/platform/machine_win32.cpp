/*
 * Answers the machine queries from the process affinity mask and the global memory status, with 1
 * and 0 as the fallbacks.
 */
#include <windows.h>

#include <bit>

#include "dusk/platform/machine.h"

namespace dusk::platform {

std::uint32_t AffinityProcessorCount() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
  // One bit per processor: a mask of 0b1011 counts as 3.
  const int count = std::popcount(static_cast<std::uintptr_t>(process));
  return count > 0 ? static_cast<std::uint32_t>(count) : 1;
}

std::uint64_t PhysicalMemoryBytes() {
  MEMORYSTATUSEX status{};
  // The call fails unless the structure's size is filled in first.
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return status.ullTotalPhys;
}

// The process heap keeps and reuses freed blocks by itself.
void KeepFreedMemoryForReuse() {}

}  // namespace dusk::platform
