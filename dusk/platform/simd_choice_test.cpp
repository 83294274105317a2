// How DUSK_SIMD narrows the widest supported target, and what it says about
// values it ignores; and the pick among a family's forms.
#include <gtest/gtest.h>

#include <string>

#include "dusk/platform/cpu.h"

namespace dusk {
namespace {

constexpr SimdTarget kPortable = SimdTarget::kPortable;
constexpr SimdTarget kMmx = SimdTarget::kMmx;
constexpr SimdTarget kSse2 = SimdTarget::kSse2;
constexpr SimdTarget kAvx2 = SimdTarget::kAvx2;

// Each case pairs the widest target with a DUSK_SIMD value. A null or empty value keeps the widest
// without complaint, and a supported name narrows to it in either case of letters. Other values
// also keep the widest, but with a message naming the target used.
TEST(ChooseSimdTest, NarrowsToANamedTargetAndIgnoresAnyOther) {
  const std::string unknown = " is not one of portable, mmx, sse2, avx2; using ";
  // For a name that is known but wider than the widest target: with kMmx, "sse2" leaves mmx in use
  // and gets this text, while "avx512" gets the one above.
  const std::string unsupported = " is not supported by this processor or build; using ";
  struct Case {
    SimdTarget widest;
    const char* value;
    SimdTarget chosen;
    std::string complaint;
  } cases[] = {
      {kAvx2, nullptr, kAvx2, ""},
      {kAvx2, "", kAvx2, ""},
      {kAvx2, "portable", kPortable, ""},
      {kAvx2, "mmx", kMmx, ""},
      {kAvx2, "sse2", kSse2, ""},
      {kAvx2, "avx2", kAvx2, ""},
      {kAvx2, "SSE2", kSse2, ""},
      {kAvx2, "avx512", kAvx2, "dusk: DUSK_SIMD=avx512" + unknown + "avx2"},
      {kAvx2, "sse", kAvx2, "dusk: DUSK_SIMD=sse" + unknown + "avx2"},
      {kAvx2, "avx2 ", kAvx2, "dusk: DUSK_SIMD=avx2 " + unknown + "avx2"},
      {kSse2, "avx2", kSse2, "dusk: DUSK_SIMD=avx2" + unsupported + "sse2"},
      {kSse2, "sse2", kSse2, ""},
      {kMmx, "sse2", kMmx, "dusk: DUSK_SIMD=sse2" + unsupported + "mmx"},
      {kMmx, "portable", kPortable, ""},
      {kPortable, "mmx", kPortable, "dusk: DUSK_SIMD=mmx" + unsupported + "portable"},
      {kPortable, "x", kPortable, "dusk: DUSK_SIMD=x" + unknown + "portable"},
  };
  for (const Case& c : cases) {
    const SimdChoice choice = ChooseSimd(c.widest, c.value);
    const std::string value = c.value ? c.value : "(unset)";
    EXPECT_EQ(choice.target, c.chosen) << value << " with " << SimdName(c.widest);
    EXPECT_EQ(choice.complaint, c.complaint) << value << " with " << SimdName(c.widest);
  }
}

// The supported targets are the narrowest ones up to the widest: a family
// may take any form up to BestSimd() without asking about those below it.
TEST(SimdSupportedTest, SupportedTargetsRunFromPortableUp) {
  EXPECT_TRUE(SimdSupported(kPortable));
  // Set at the first unsupported target and never cleared, so a supported target after it fails
  // the test. This relies on kSimdTargets running from narrowest to widest.
  bool gap = false;
  for (SimdTarget target : kSimdTargets) {
    if (!SimdSupported(target)) gap = true;
    EXPECT_FALSE(gap && SimdSupported(target)) << SimdName(target);
  }
  EXPECT_TRUE(SimdSupported(BestSimd()));
}

TEST(BestSimdOfTest, TakesTheWidestBuiltFormUpToBestSimd) {
  struct Case {
    // The lambdas below capture nothing, so they convert to this plain function pointer.
    bool (*built)(SimdTarget);
    const char* name;
  } cases[] = {
      {[](SimdTarget) { return true; }, "every form"},
      {[](SimdTarget t) { return t == kPortable; }, "portable alone"},
      {[](SimdTarget t) { return t == kPortable || t == kSse2; }, "portable and sse2"},
      {[](SimdTarget t) { return t != kSse2; }, "all but sse2"},
  };
  for (const Case& c : cases) {
    // Stays portable when no wider form qualifies, as for the "portable alone" case on any
    // processor.
    SimdTarget want = kPortable;
    for (SimdTarget target : kSimdTargets) {
      // The last match wins, which is the widest as the targets ascend. With BestSimd() at sse2,
      // "all but sse2" gives mmx; at avx2 it gives avx2, while "portable and sse2" gives sse2.
      if (target <= BestSimd() && c.built(target) && SimdSupported(target)) want = target;
    }
    EXPECT_EQ(BestSimdOf(c.built), want) << c.name;
  }
}

}  // namespace
}  // namespace dusk
