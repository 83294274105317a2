// Load of a JPEG or PNG holds the picture once, in the surface: it loads
// within a memory budget of the surface, its row table and the file's bytes,
// which a second whole copy of the picture would overrun. A progressive JPEG,
// decoded whole first, shows the budget is tight.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dusk/surface/surface.h"
#include "tests/support/no_memory_for_tests.h"
#include "tests/support/picture_forms.h"
#include "tests/support/test_folder.h"

namespace dusk {
namespace {

using platform::testing::JpegForm;
using platform::testing::MemoryBudget;
using platform::testing::PngForm;
using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth = 512, kHeight = 256;

Bytes Samples(int channels) {
  std::mt19937 random(3);
  Bytes out(std::size_t(kWidth) * kHeight * channels);
  for (std::uint8_t& v : out) v = static_cast<std::uint8_t>(random() % 256);
  return out;
}

std::vector<Pixel32> PixelsOf(const Surface& s) {
  const Pixel32* p = s.GetImpl()->GetPixels();
  return p == nullptr ? std::vector<Pixel32>{}
                      : std::vector<Pixel32>(p, p + std::size_t(kWidth) * kHeight);
}

TEST(LoadMemoryTest, JpegAndPngLoadWithinTheSurfaceAndTheFile) {
  const testing::ScratchFolder folder("load-memory");
  struct Case {
    const char* name;
    Bytes file;
    bool fits;
  } cases[] = {
      {"m.jpg", platform::testing::EncodeJpegForm(Samples(3), kWidth, kHeight, JpegForm{2, 2}),
       true},
      {"m.png",
       platform::testing::EncodePngForm(Samples(4), kWidth, kHeight,
                                        PngForm{SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, false, {}, {}}),
       true},
      {"p.jpg",
       platform::testing::EncodeJpegForm(Samples(3), kWidth, kHeight, JpegForm{2, 2, false, true}),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (folder.path() / c.name).string();
    testing::WriteWholeFile(path, c.file);
    Surface unlimited;
    ASSERT_EQ(unlimited.Load(path), 0);
    // The surface, its row table, the file's bytes and a row's scratch,
    // with room to spare, but not for a second picture.
    const std::size_t picture = std::size_t(kWidth) * kHeight * 4;
    const std::size_t budget = picture + kHeight * sizeof(Pixel32*) + c.file.size() + picture / 4;
    Surface s;
    std::int32_t result = 0;
    {
      MemoryBudget limit(budget);
      result = s.Load(path);
    }
    if (c.fits) {
      ASSERT_EQ(result, 0);
      EXPECT_EQ(PixelsOf(s), PixelsOf(unlimited));
    } else {
      EXPECT_NE(result, 0);
      EXPECT_FALSE(s.IsLoaded());
    }
  }
}

}  // namespace
}  // namespace dusk
