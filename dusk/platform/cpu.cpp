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
#endif

}  // namespace

CpuFeatures ReadCpuFeatures() {
  CpuFeatures features;
#if defined(__i386__) || defined(__x86_64__)
  if (!CanToggleIdFlag()) return features;
  features.hasCpuid = true;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) features.edx = edx;
#endif
  return features;
}

}  // namespace dusk::platform
