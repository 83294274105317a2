#include <atomic>

#include "dusk/platform/cpu.h"
#include "dusk/surface/surface.h"

namespace dusk {

std::int32_t CpuLevelFromFeatures(bool hasCpuid, std::uint32_t cpuidEdx) {
  constexpr std::uint32_t kMmx = 0x800000;
  constexpr std::uint32_t kConditionalMove = 0x8000;
  if (!hasCpuid) return 1;
  if ((cpuidEdx & kMmx) == 0) return 2;
  return (cpuidEdx & kConditionalMove) != 0 ? 4 : 3;
}

std::int32_t CpuLevel() {
  // Racing first calls compute and store the same value, so no lock is needed.
  static std::atomic<std::int32_t> level{0};
  std::int32_t known = level.load(std::memory_order_relaxed);
  if (known != 0) return known;
  platform::CpuFeatures features = platform::ReadCpuFeatures();
  known = CpuLevelFromFeatures(features.hasCpuid, features.edx);
  level.store(known, std::memory_order_relaxed);
  return known;
}

}  // namespace dusk
