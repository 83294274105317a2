// The GIF decoder keeps of a frame only what lies on the screen: a frame far
// larger than its screen loads within a memory budget that the whole frame
// would overrun many times.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "dusk/image/codecs/picture.h"
#include "tests/support/no_memory_for_tests.h"
#include "tests/support/picture_test_encoders.h"

namespace dusk::platform {
namespace {

using testing::Bytes;

// A frame of width x height whose index at (x, y) is (x + 2y) mod 4, placed at
// (left, top) on a screen of screenWidth x screenHeight. The encoder takes
// no frame beyond its screen, so the screen is made to fit and then shrunk
// in the file's screen descriptor.
Bytes FrameBeyondTheScreen(int screenWidth, int screenHeight, int left, int top, int width,
                           int height, bool interlaced) {
  testing::GifFrame frame;
  frame.left = left;
  frame.top = top;
  frame.width = width;
  frame.height = height;
  frame.interlaced = interlaced;
  frame.indices.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) frame.indices[std::size_t(y) * width + x] = (x + 2 * y) % 4;
  const Bytes colors = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  Bytes gif = testing::EncodeGif(left + width, top + height, colors, frame);
  gif[6] = static_cast<std::uint8_t>(screenWidth),
  gif[7] = static_cast<std::uint8_t>(screenWidth >> 8);
  gif[8] = static_cast<std::uint8_t>(screenHeight),
  gif[9] = static_cast<std::uint8_t>(screenHeight >> 8);
  return gif;
}

TEST(PictureMemoryTest, AFrameBeyondTheScreenCostsWhatTheScreenDoes) {
  // The whole frame would need 4 MiB and a row table of 16 KiB.
  constexpr int kSide = 2048;
  constexpr std::size_t kBudget = 64 * 1024;
  struct Case {
    int screenWidth, screenHeight, left, top;
    bool interlaced;
  } cases[] = {
      {1, 1, 0, 0, false}, {1, 1, 0, 0, true}, {5, 3, 2, 1, false},
      {5, 3, 2, 1, true},  {3, 4, 0, 0, true},
  };
  const std::uint8_t colors[4][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (const Case& c : cases) {
    const Bytes gif = FrameBeyondTheScreen(c.screenWidth, c.screenHeight, c.left, c.top, kSide,
                                           kSide, c.interlaced);
    std::unique_ptr<Picture> picture;
    {
      testing::MemoryBudget budget(kBudget);
      picture = Picture::Decode(gif.data(), gif.size());
    }
    ASSERT_NE(picture, nullptr) << c.screenWidth << " x " << c.screenHeight;
    ASSERT_EQ(picture->Width(), c.screenWidth);
    ASSERT_EQ(picture->Height(), c.screenHeight);
    for (int y = 0; y < c.screenHeight; ++y)
      for (int x = 0; x < c.screenWidth; ++x) {
        const std::uint8_t* p = picture->Rgba() + (y * c.screenWidth + x) * 4;
        if (x < c.left || y < c.top) {
          EXPECT_EQ(p[3], 0) << x << "," << y;  // not covered by the frame
          continue;
        }
        const std::uint8_t* rgb = colors[((x - c.left) + 2 * (y - c.top)) % 4];
        EXPECT_EQ(p[0], rgb[0]) << x << "," << y;
        EXPECT_EQ(p[1], rgb[1]) << x << "," << y;
        EXPECT_EQ(p[2], rgb[2]) << x << "," << y;
        EXPECT_EQ(p[3], 255) << x << "," << y;
      }
  }
}

TEST(PictureMemoryTest, TheBudgetRefusesWhatItCannotHold) {
  // The same budget does stop a picture that really needs the memory: a
  // 512 x 512 screen costs 1 MiB of pixels.
  const Bytes gif = FrameBeyondTheScreen(512, 512, 0, 0, 512, 512, false);
  testing::MemoryBudget budget(64 * 1024);
  EXPECT_EQ(Picture::Decode(gif.data(), gif.size()), nullptr);
}

}  // namespace
}  // namespace dusk::platform
