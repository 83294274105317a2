// Checks stretched_sprite's picture against the two blits worked out from
// the sprite's file: each destination pixel reads the source pixel the
// stepping rule names, and pixels of the key colour (the sprite's top-left
// pixel) leave the background. Load draws the sprite over black; its partly
// transparent pixels must be black, so that they stay black whatever the
// rounding.
#include "check_pictures.h"

namespace {

using check::Failure;
using check::Picture;

constexpr std::uint32_t kBackground = 0x336699;

void Check(char** argv) {
  Picture sprite = check::ReadStoredPng(argv[1]);
  for (std::uint32_t& p : sprite.pixels) {
    if (check::Channel(p, check::kAlpha) != 255 && (p & 0xFFFFFF) != 0) {
      throw Failure("the sprite has a partly transparent pixel that is not black");
    }
    p = check::Channel(p, check::kAlpha) == 255 ? p & 0xFFFFFF : 0;
  }
  const Picture written = check::ReadSavedBmp(argv[2], 320, 200);
  const std::uint32_t key = sprite.At(0, 0);
  Picture expected(320, 200, kBackground);
  int skipped = 0;
  const auto draw = [&](int x, int y, std::uint32_t pixel) {
    if (x >= expected.width) return;  // cut at the right edge
    if (pixel == key) {
      ++skipped;
    } else {
      expected.At(x, y) = pixel;
    }
  };
  // 150 x 150 at (10, 25).
  for (int j = 0; j < 150; ++j) {
    for (int i = 0; i < 150; ++i) {
      draw(10 + i, 25 + j,
           sprite.At(check::StretchedIndex(i, sprite.width, 150),
                     check::StretchedIndex(j, sprite.height, 150)));
    }
  }
  // Mirrored, 96 x 120 at (250, 40).
  for (int j = 0; j < 120; ++j) {
    for (int i = 0; i < 96; ++i) {
      draw(250 + i, 40 + j,
           sprite.At(sprite.width - 1 - check::MirroredIndex(i, sprite.width, 96),
                     check::MirroredIndex(j, sprite.height, 120)));
    }
  }
  if (skipped == 0) throw Failure("the sprite shows no pixel of its key colour");
  check::ExpectSameRgb(expected, written, argv[2]);
}

}  // namespace

int main(int argc, char** argv) {
  return check::Run("check_stretched_sprite", argc, argv, 2, "SPRITE.png OUTPUT.bmp", Check);
}
