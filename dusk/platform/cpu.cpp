#include "dusk/platform/cpu.h"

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
  if ((ecx & (kOsXsave | kAvx)) != (kOsXsave | kAvx)) return false;
  unsigned xcr0 = 0, xcr0High = 0;
  // Assembly rather than the intrinsic, which needs the XSAVE compiler flag.
  __asm__ volatile("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
  constexpr unsigned kSseAndAvxState = 0x6;
  if ((xcr0 & kSseAndAvxState) != kSseAndAvxState) return false;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  return (ebx & (1u << 5)) != 0;
}
#endif

}  // namespace

CpuFeatures ReadCpuFeatures() {
  CpuFeatures features;
#if defined(__i386__) || defined(__x86_64__)
  if (!CanToggleIdFlag()) return features;
  features.hasCpuid = true;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) features.edx = edx;
  features.avx2 = ReadAvx2();
#endif
  return features;
}

bool HasAvx2() {
  static const bool avx2 = ReadCpuFeatures().avx2;
  return avx2;
}

}  // namespace dusk::platform
