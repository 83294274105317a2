// LoadWithAlpha on both targets, with a picture written out byte by byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "dusk/surface/surface.h"
#include "tests/support/child_for_tests.h"
#include "tests/support/test_folder.h"

namespace dusk {
namespace {

// A GIF89a of 2 x 1 pixels: index 0 (black) transparent, index 1 red.
const testing::Bytes kKeyedGif = {
    'G',  'I',  'F',  '8',  '9',  'a',  2, 0, 1, 0, 0x80, 0, 0,  // screen, 2-colour table
    0x00, 0x00, 0x00, 0xFF, 0x00, 0x00,                          // black, red
    0x21, 0xF9, 4,    0x01, 0,    0,    0, 0,                    // transparent index 0
    0x2C, 0,    0,    0,    0,    2,    0, 1, 0, 0,              // the frame: the whole screen
    2,    2,    0x44, 0x0A, 0,                                   // LZW: clear, 0, 1, end
    0x3B};

TEST(LoadWithAlphaTest, TransparentGifPixelsKeepAlphaZero) {
  testing::ScratchFolder folder("load-alpha");
  testing::WriteWholeFile(folder.path() / "keyed.gif", kKeyedGif);
  const std::string name = (folder.path() / "keyed.gif").string();
  Surface s;
  ASSERT_EQ(s.LoadWithAlpha(name), 0);
  std::int32_t w = 0, h = 0;
  s.GetSize(w, h);
  ASSERT_EQ(w, 2);
  ASSERT_EQ(h, 1);
  EXPECT_EQ(s.GetImpl()->GetPixel(0, 0) >> 24, 0u);
  EXPECT_EQ(s.GetImpl()->GetPixel(1, 0), 0xFFFF0000u);
  EXPECT_TRUE(s.HasAlpha());
  // Load keeps the batch job's view: no alpha, the transparent pixel black.
  ASSERT_EQ(s.Load(name), 0);
  EXPECT_EQ(s.GetImpl()->GetPixel(0, 0), 0u);
  EXPECT_EQ(s.GetImpl()->GetPixel(1, 0), 0x00FF0000u);
  EXPECT_FALSE(s.HasAlpha());
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// A file whose block the heap cannot give is "no memory", not "too large":
// in a child whose address space leaves no room for a 256 MiB file's bytes.
TEST(LoadWithAlphaTest, AFileTheHeapCannotHoldIsNoMemory) {
  const testing::ScratchFolder folder("alpha-no-memory");
  const std::filesystem::path path = folder.path() / "large.bmp";
  testing::WriteWholeFile(path, testing::Bytes(kKeyedGif.begin(), kKeyedGif.end()));
  std::filesystem::resize_file(path, std::uintmax_t{256} << 20);  // sparse
  const int result = platform::testing::InChild([&] {
    const rlim_t bytes = rlim_t{128} << 20;
    const rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return 100;
    Surface s;
    return s.LoadWithAlpha(path.string());
  });
  EXPECT_EQ(result, static_cast<int>(LoadFailure::kNoMemory));
}
#endif

}  // namespace
}  // namespace dusk
