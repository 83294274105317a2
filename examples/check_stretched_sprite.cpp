// Checks stretched_sprite's picture against the two blits worked out from
// the sprite's file: each destination pixel reads the source pixel the
// stepping rule names, and pixels of the key colour (the sprite's top-left
// pixel) leave the background.
#include "check_pictures.h"

namespace {

using check::Failure;
using check::Picture;

constexpr std::uint32_t kBackground = 0x336699;

void Check(char** argv) {
  const Picture sprite = check::ReadBmp(argv[1]);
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
  // 190 x 96 at (8, 8).
  for (int j = 0; j < 96; ++j) {
    for (int i = 0; i < 190; ++i) {
      draw(8 + i, 8 + j,
           sprite.At(check::StretchedIndex(i, sprite.width, 190),
                     check::StretchedIndex(j, sprite.height, 96)));
    }
  }
  // Mirrored, 100 x 90 at (230, 100).
  for (int j = 0; j < 90; ++j) {
    for (int i = 0; i < 100; ++i) {
      draw(230 + i, 100 + j,
           sprite.At(sprite.width - 1 - check::MirroredIndex(i, sprite.width, 100),
                     check::MirroredIndex(j, sprite.height, 90)));
    }
  }
  if (skipped == 0) throw Failure("the sprite shows no pixel of its key colour");
  check::ExpectSameRgb(expected, written, argv[2]);
}

}  // namespace

int main(int argc, char** argv) {
  return check::Run("check_stretched_sprite", argc, argv, 2, "SPRITE.bmp OUTPUT.bmp", Check);
}
