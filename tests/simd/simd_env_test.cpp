// Run once for each value of DUSK_SIMD (tests/simd/CMakeLists.txt): the
// process takes the narrowed target in every family of kernels, and says
// once on stderr why it ignores a value that names no supported target.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dusk/blit/blit.h"
#include "dusk/effects/gray_tint.h"
#include "dusk/platform/cpu.h"
#include "dusk/surface/bmp_writer.h"

namespace dusk {
namespace {

struct Expected {
  SimdTarget best;
  std::string complaint;
};

// What DUSK_SIMD asks for, from its documented names.
Expected FromEnvironment() {
  SimdTarget widest = SimdTarget::kPortable;
  for (SimdTarget target : kSimdTargets) {
    if (SimdSupported(target)) widest = target;
  }
  const char* value = std::getenv("DUSK_SIMD");
  if (value == nullptr || *value == '\0') return {widest, ""};
  const std::pair<const char*, SimdTarget> names[] = {{"portable", SimdTarget::kPortable},
                                                      {"mmx", SimdTarget::kMmx},
                                                      {"sse2", SimdTarget::kSse2},
                                                      {"avx2", SimdTarget::kAvx2}};
  const std::string using_widest = std::string("; using ") + SimdName(widest) + "\n";
  for (const auto& [name, target] : names) {
    if (std::string(value) != name) continue;
    if (target > widest) {
      return {widest, std::string("dusk: DUSK_SIMD=") + value +
                          " is not supported by this processor or build" + using_widest};
    }
    return {target, ""};
  }
  return {widest, std::string("dusk: DUSK_SIMD=") + value +
                      " is not one of portable, mmx, sse2, avx2" + using_widest};
}

// The widest form a family has up to best.
SimdTarget WidestUpTo(SimdTarget best, bool (*has)(SimdTarget)) {
  SimdTarget widest = SimdTarget::kPortable;
  for (SimdTarget target : kSimdTargets) {
    if (target <= best && has(target)) widest = target;
  }
  return widest;
}

TEST(SimdEnvTest, EveryFamilyTakesTheNarrowedTargetAndAComplaintIsSaidOnce) {
  const Expected expected = FromEnvironment();
  ::testing::internal::CaptureStderr();
  const SimdTarget best = BestSimd();
  const std::string first = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(SimdName(best), std::string(SimdName(expected.best)));
  EXPECT_EQ(first, expected.complaint);

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(SimdName(BestPackedForm()),
            std::string(SimdName(WidestUpTo(best, [](SimdTarget t) { return HasPackedForm(t); }))));
  EXPECT_EQ(SimdName(BestTintForm()), std::string(SimdName(WidestUpTo(best, HasTintForm))));
  EXPECT_EQ(SimdName(BestBgrForm()), std::string(SimdName(WidestUpTo(best, HasBgrForm))));
  EXPECT_EQ(BestSimd(), best);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  // The blits of the packed levels: the portable family when no packed form
  // is left.
  const std::unique_ptr<SurfaceImpl> impl = CreateSurfaceImpl(4);
  const bool packed = BestPackedForm() != SimdTarget::kPortable;
  EXPECT_EQ(dynamic_cast<SurfaceImplMmx*>(impl.get()) != nullptr, packed);
  EXPECT_EQ(dynamic_cast<SurfaceImplPlain*>(impl.get()) != nullptr, !packed);
}

}  // namespace
}  // namespace dusk
