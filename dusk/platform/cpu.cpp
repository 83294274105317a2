/*
 * Finds which vector instruction sets the processor, the system and the build share, and settles
 * on one for the process. The CPUID results feed SimdSupported; BestSimd takes the widest
 * supported target and lets DUSK_SIMD narrow it; BestSimdOf fits that limit to the forms one
 * kernel family has. Features and choice are kept in function-local statics, so changing the
 * environment after the first call has no effect.
 */
#include "dusk/platform/cpu.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace dusk::platform {
namespace {

#if defined(__i386__) || defined(__x86_64__)
constexpr unsigned long kIdFlag = 0x200000;

// Flips the identification flag and reports whether the change stuck.
bool CanToggleIdFlag() {
  unsigned long before = 0;
  unsigned long after = 0;
  // The flags are copied to before, a copy with the bit flipped is loaded and read back into
  // after, and the last push and popf restore the original flags.
  __asm__ volatile(
      "pushf\n\t"
      "pop %0\n\t"
      "mov %0, %1\n\t"
      "xor %2, %1\n\t"
      "push %1\n\t"
      "popf\n\t"
      "pushf\n\t"
      "pop %1\n\t"
      "push %0\n\t"
      "popf\n\t"
      : "=&r"(before), "=&r"(after)
      : "ri"(kIdFlag)
      : "cc", "memory");
  return ((before ^ after) & kIdFlag) != 0;
}

// CPUID function 7 reports AVX2 (EBX bit 5), but the instructions are only
// usable when the system has enabled XSAVE (function 1 ECX bit 27) and saves
// the SSE and AVX register state on task switches (XCR0 bits 1 and 2).
bool ReadAvx2() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  constexpr unsigned kOsXsave = 1u << 27;
  constexpr unsigned kAvx = 1u << 28;
  // Must come before xgetbv, which faults as an invalid instruction unless the system has enabled
  // XSAVE.
  if ((ecx & (kOsXsave | kAvx)) != (kOsXsave | kAvx)) return false;
  unsigned xcr0 = 0, xcr0High = 0;
  // Assembly rather than the intrinsic, which needs the XSAVE compiler flag.
  __asm__ volatile("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
  constexpr unsigned kSseAndAvxState = 0x6;
  // Both bits are required: a system saving only SSE state gives 0x2, which differs from 0x6 and
  // is refused.
  if ((xcr0 & kSseAndAvxState) != kSseAndAvxState) return false;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  return (ebx & (1u << 5)) != 0;
}
#endif

}  // namespace

CpuFeatures ReadCpuFeatures() {
  CpuFeatures features;
#if defined(__i386__) || defined(__x86_64__)
  // Without CPUID the defaults stand: edx 0 and avx2 false, which leaves only kPortable supported.
  if (!CanToggleIdFlag()) return features;
  features.hasCpuid = true;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) features.edx = edx;
  features.avx2 = ReadAvx2();
#endif
  return features;
}

}  // namespace dusk::platform

namespace dusk {
namespace {

// The targets this build compiles forms for (cmake/DuskSimd.cmake).
#if defined(DUSK_SIMD_BUILT_MMX)
constexpr bool kBuiltMmx = true;
#else
constexpr bool kBuiltMmx = false;
#endif
#if defined(DUSK_SIMD_BUILT_SSE2)
constexpr bool kBuiltSse2 = true;
#else
constexpr bool kBuiltSse2 = false;
#endif
#if defined(DUSK_SIMD_BUILT_AVX2)
constexpr bool kBuiltAvx2 = true;
#else
constexpr bool kBuiltAvx2 = false;
#endif

// Only a is lowered, so b must already be lower case, as the names from SimdName are.
bool EqualsIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    const char lower = *a >= 'A' && *a <= 'Z' ? char(*a - 'A' + 'a') : *a;
    if (lower != *b) return false;
  }
  // Both strings must end together: "sse" against "sse2" stops at '\0' and '2' and is unequal.
  return *a == *b;
}

}  // namespace

const char* SimdName(SimdTarget target) {
  switch (target) {
    case SimdTarget::kPortable:
      return "portable";
    case SimdTarget::kMmx:
      return "mmx";
    case SimdTarget::kSse2:
      return "sse2";
    case SimdTarget::kAvx2:
      return "avx2";
  }
  return "portable";
}

bool SimdSupported(SimdTarget target) {
  static const platform::CpuFeatures features = platform::ReadCpuFeatures();
  constexpr std::uint32_t kMmxBit = 1u << 23;
  constexpr std::uint32_t kSse2Bit = 1u << 26;
  switch (target) {
    case SimdTarget::kPortable:
      return true;
    case SimdTarget::kMmx:
      return kBuiltMmx && (features.edx & kMmxBit) != 0;
    case SimdTarget::kSse2:
      return kBuiltSse2 && (features.edx & kSse2Bit) != 0;
    case SimdTarget::kAvx2:
      return kBuiltAvx2 && features.avx2;
  }
  return false;
}

SimdChoice ChooseSimd(SimdTarget widest, const char* value) {
  if (value == nullptr || *value == '\0') return {widest, {}};
  const std::string fallback = std::string("; using ") + SimdName(widest);
  for (SimdTarget target : kSimdTargets) {
    if (!EqualsIgnoringCase(value, SimdName(target))) continue;
    // Relies on the enumerators running from narrow to wide: with widest kSse2, "avx2" keeps kSse2
    // and returns a complaint, while "mmx" is taken.
    if (target > widest) {
      return {widest, std::string("dusk: DUSK_SIMD=") + value +
                          " is not supported by this processor or build" + fallback};
    }
    return {target, {}};
  }
  std::string names;
  for (SimdTarget target : kSimdTargets) {
    names += names.empty() ? "" : ", ";
    names += SimdName(target);
  }
  return {widest, std::string("dusk: DUSK_SIMD=") + value + " is not one of " + names + fallback};
}

SimdTarget BestSimd() {
  static const SimdTarget best = [] {
    SimdTarget widest = SimdTarget::kPortable;
    // The targets run narrowest first, so the last supported one is the widest.
    for (SimdTarget target : kSimdTargets) {
      if (SimdSupported(target)) widest = target;
    }
    const SimdChoice choice = ChooseSimd(widest, std::getenv("DUSK_SIMD"));
    if (!choice.complaint.empty()) std::fprintf(stderr, "%s\n", choice.complaint.c_str());
    return choice.target;
  }();
  return best;
}

SimdTarget BestSimdOf(bool (*built)(SimdTarget)) {
  const SimdTarget limit = BestSimd();
  // Walks from the widest down, so the first match wins. Support is asked for again because a
  // target below the limit may lack it: with a limit of kSse2 in a build without MMX forms, kMmx
  // is passed over.
  for (auto it = std::end(kSimdTargets); it != std::begin(kSimdTargets);) {
    const SimdTarget target = *--it;
    if (target <= limit && built(target) && SimdSupported(target)) return target;
  }
  return SimdTarget::kPortable;
}

}  // namespace dusk
