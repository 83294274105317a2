// What the processor offers, as far as the surfaces care.
#pragma once

#include <cstdint>

namespace dusk::platform {

struct CpuFeatures {
  bool hasCpuid = false;     // the identification flag (EFLAGS bit 21) can be toggled
  std::uint32_t edx = 0;     // CPUID function 1 feature bits, 0 without CPUID
};

// Reads the processor once per call. On processors other than x86 it reports
// no CPUID, so the portable surfaces are chosen.
CpuFeatures ReadCpuFeatures();

}  // namespace dusk::platform
