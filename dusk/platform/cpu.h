/// \file
/// What the processor offers, and the one choice of instruction set that
/// every vector form of the library follows: the packed blits, the gray and
/// tint rows and the bitmap rows.
#pragma once

#include <cstdint>
#include <string>

namespace dusk {

/// The instruction sets the library's vector forms are written for, narrowest
/// first. Each family of kernels has forms for some of them and takes the
/// widest one it has up to BestSimd(); all forms of a family give the same
/// results, bit for bit.
enum class SimdTarget {
  kPortable,  ///< Plain C++, everywhere
  kMmx,       ///< 64-bit MMX registers: x86-64, and 32-bit x86 processors that have it
  kSse2,      ///< 128-bit SSE2 registers: x86-64
  kAvx2,      ///< 256-bit AVX2 registers: x86-64, where processor and system have it
};

/// Every target, narrowest first.
inline constexpr SimdTarget kSimdTargets[] = {SimdTarget::kPortable, SimdTarget::kMmx,
                                              SimdTarget::kSse2, SimdTarget::kAvx2};

/// The target's name as DUSK_SIMD spells it: "portable", "mmx", "sse2", "avx2".
const char* SimdName(SimdTarget target);

/// Whether this build has forms for \p target and this processor and system
/// run its instructions; always true for kPortable.
[[nodiscard]] bool SimdSupported(SimdTarget target);

/// The widest supported target, chosen once per process. The environment
/// variable DUSK_SIMD, set to a target's name, narrows it to that target for
/// bug reports and comparisons; a value that names no target, or one not
/// supported here, is reported once on stderr and ignored.
[[nodiscard]] SimdTarget BestSimd();

/// The widest target for which \p built is true that is supported and no
/// wider than BestSimd(); kPortable when there is none. \p built lists the
/// forms one family of kernels has in this build.
[[nodiscard]] SimdTarget BestSimdOf(bool (*built)(SimdTarget));

/// What BestSimd makes of DUSK_SIMD's \p value (null: not set) when \p widest
/// is the widest supported target: the target chosen, and the line it
/// reports on stderr, empty when the value is fine.
struct SimdChoice {
  SimdTarget target;      ///< The target chosen.
  std::string complaint;  ///< Why the value was ignored, or empty.
};
/// BestSimd's reading of DUSK_SIMD, apart from the environment.
SimdChoice ChooseSimd(SimdTarget widest, const char* value);

}  // namespace dusk

namespace dusk::platform {

/// \cond
struct CpuFeatures {
  bool hasCpuid = false;  // the identification flag (EFLAGS bit 21) can be toggled
  std::uint32_t edx = 0;  // CPUID function 1 feature bits, 0 without CPUID
  bool avx2 = false;      // AVX2 instructions, and the system saves the 256-bit registers
};

// Reads the processor once per call. On processors other than x86 it reports
// no CPUID, so the portable surfaces are chosen.
CpuFeatures ReadCpuFeatures();
/// \endcond

}  // namespace dusk::platform
