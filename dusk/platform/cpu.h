// What the processor offers, as far as the surfaces care.
#pragma once

#include <cstdint>

namespace dusk::platform {

struct CpuFeatures {
  bool hasCpuid = false;     // the identification flag (EFLAGS bit 21) can be toggled
  std::uint32_t edx = 0;     // CPUID function 1 feature bits, 0 without CPUID
  bool avx2 = false;         // AVX2 instructions, and the system saves the 256-bit registers
};

// Reads the processor once per call. On processors other than x86 it reports
// no CPUID, so the portable surfaces are chosen.
CpuFeatures ReadCpuFeatures();

// ReadCpuFeatures().avx2, read once per process: what chooses the AVX2 forms
// of the packed blits, the gray tint rows and the bitmap rows.
bool HasAvx2();

}  // namespace dusk::platform
