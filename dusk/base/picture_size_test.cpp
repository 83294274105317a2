#include "dusk/base/picture_size.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace dusk::platform {
namespace {

// Puts the process-wide limit back whatever a test set.
class LimitGuard {
 public:
  LimitGuard() : saved_(PictureLimit()) {}
  ~LimitGuard() { SetPictureLimit(saved_); }

 private:
  std::uint64_t saved_;
};

struct SizeCase {
  std::int64_t width, height;
  bool fits;
};

TEST(PictureSizeTest, SurfaceRuleCountsPixelsAlignmentAndRowTable) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  // width x height x 4 + 7 + height x 8 <= 2^31 - 1, width x 4 <= 2^31 - 1.
  const SizeCase cases[] = {
      {1, 1, true},
      {0, 1, false},
      {1, 0, false},
      {-1, 5, false},
      {5, -1, false},
      {536870908, 1, true},  // 2147483632 + 7 + 8
      {536870909, 1, false},
      {1, 178956970, true},  // 12 x h + 7 = 2^31 - 1
      {1, 178956971, false},
      {1, 536870910, false},  // pixels alone would fit; the row table does not
      {23169, 23169, true},
      {23170, 23170, false},
      {65535, 65535, false},
      {kMax, kMax, false},
      {std::numeric_limits<std::int64_t>::max(), 1, false},
      {1, std::numeric_limits<std::int64_t>::max(), false},
  };
  for (const SizeCase& c : cases) {
    EXPECT_EQ(SurfaceSizeFits(c.width, c.height), c.fits) << c.width << " x " << c.height;
  }
}

TEST(PictureSizeTest, DefaultLimitIsTwoToThe27Pixels) {
  LimitGuard guard;
  SetPictureLimit(kDefaultPictureLimit);
  EXPECT_EQ(PictureLimit(), std::uint64_t{1} << 27);
  const SizeCase cases[] = {
      {16384, 8192, true},   {8192, 16384, true},  {16385, 8192, false},   {11585, 11585, true},
      {11586, 11586, false}, {1, 134217728, true}, {1, 134217729, false},  {20000, 20000, false},
      {23000, 23000, false}, {0, 0, false},        {-16384, -8192, false},
  };
  for (const SizeCase& c : cases) {
    EXPECT_EQ(PictureSizeAllowed(c.width, c.height), c.fits) << c.width << " x " << c.height;
  }
}

TEST(PictureSizeTest, TheLimitIsSettableAndTheSurfaceRuleStaysBelowIt) {
  LimitGuard guard;
  SetPictureLimit(100);
  EXPECT_EQ(PictureLimit(), 100u);
  EXPECT_TRUE(PictureSizeAllowed(10, 10));
  EXPECT_FALSE(PictureSizeAllowed(10, 11));
  EXPECT_FALSE(PictureSizeAllowed(101, 1));
  SetPictureLimit(0);
  EXPECT_FALSE(PictureSizeAllowed(1, 1));
  SetPictureLimit(std::numeric_limits<std::uint64_t>::max());
  EXPECT_TRUE(PictureSizeAllowed(23169, 23169));
  EXPECT_FALSE(PictureSizeAllowed(23170, 23170));
  // The limit is for decoded pictures only; the surface rule ignores it.
  SetPictureLimit(1);
  EXPECT_TRUE(SurfaceSizeFits(640, 480));
}

// Loaders on several threads read the limit while another thread sets it:
// each reads one of the values set, never a torn one (and ThreadSanitizer
// sees no race).
TEST(PictureSizeTest, TheLimitMayBeReadAndSetFromSeveralThreads) {
  LimitGuard guard;
  constexpr std::uint64_t kLow = 100, kHigh = std::uint64_t{1} << 40;
  SetPictureLimit(kLow);
  std::vector<std::thread> readers;
  std::vector<int> torn(4, 0);
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&torn, t] {
      for (int i = 0; i < 20000; ++i) {
        const std::uint64_t limit = PictureLimit();
        if (limit != kLow && limit != kHigh) ++torn[t];
        EXPECT_TRUE(PictureSizeAllowed(10, 10));
      }
    });
  }
  for (int i = 0; i < 20000; ++i) SetPictureLimit(i % 2 == 0 ? kHigh : kLow);
  for (std::thread& r : readers) r.join();
  for (int n : torn) EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace dusk::platform
