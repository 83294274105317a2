// Checks each picture effects writes against its effect worked out from the
// input picture's file.
#include "check_pictures.h"

namespace {

using check::Failure;
using check::Picture;

constexpr int kShifts[] = {check::kRed, check::kGreen, check::kBlue};

// The gray level (R + G + B) / 3 times each channel's multiplier over 256.
Picture Tinted(const Picture& in, const std::uint32_t (&multipliers)[3]) {
  Picture out = in;
  for (std::uint32_t& p : out.pixels) {
    const std::uint32_t sum = check::Channel(p, check::kRed) + check::Channel(p, check::kGreen) +
                              check::Channel(p, check::kBlue);
    const std::uint32_t gray = sum / 3;
    p = check::Rgb(multipliers[0] * gray >> 8, multipliers[1] * gray >> 8,
                   multipliers[2] * gray >> 8);
  }
  return out;
}

// Four times the pixel and once each of its four neighbours, over 8, on the
// channels with their low three bits cleared; in the leftmost and rightmost
// columns the one horizontal neighbour counts twice. The top row stays; the
// bottom row repeats the one above it.
Picture Blurred(const Picture& in) {
  Picture out = in;
  const auto level = [&](int x, int y, int shift) {
    return check::Channel(in.At(x, y), shift) & 0xF8;
  };
  for (int y = 1; y < in.height - 1; ++y) {
    for (int x = 0; x < in.width; ++x) {
      std::uint32_t p = 0;
      for (int shift : kShifts) {
        const std::uint32_t left = level(x > 0 ? x - 1 : x + 1, y, shift);
        const std::uint32_t right = level(x < in.width - 1 ? x + 1 : x - 1, y, shift);
        const std::uint32_t sum =
            4 * level(x, y, shift) + left + right + level(x, y - 1, shift) + level(x, y + 1, shift);
        p |= sum / 8 << shift;
      }
      out.At(x, y) = p;
    }
  }
  for (int x = 0; x < in.width; ++x) out.At(x, in.height - 1) = out.At(x, in.height - 2);
  return out;
}

// Blocks of block x block pixels from the rectangle's top-left corner, each
// the colour of its top-left pixel.
Picture Mosaic(const Picture& in, int left, int top, int right, int bottom, int block) {
  Picture out = in;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      out.At(x, y) = in.At(x - (x - left) % block, y - (y - top) % block);
    }
  }
  return out;
}

// Each channel times rate over 256, held at 255.
Picture Brighter(const Picture& in, std::uint32_t rate) {
  Picture out = in;
  for (std::uint32_t& p : out.pixels) {
    std::uint32_t r = 0;
    for (int shift : kShifts) {
      r |= std::min<std::uint32_t>(check::Channel(p, shift) * rate >> 8, 255) << shift;
    }
    p = r;
  }
  return out;
}

// A quarter turn counter-clockwise: the top row becomes the left column,
// read upward.
Picture Turned(const Picture& in) {
  Picture out(in.height, in.width);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) out.At(x, y) = in.At(in.width - 1 - y, x);
  }
  return out;
}

void Check(char** argv) {
  const Picture in = check::ReadBmp(argv[1]);
  const std::string folder = std::string(argv[2]) + "/";
  const int w = in.width;
  const int h = in.height;
  if (w < 4 || h < 4) throw Failure("the picture is too small to blur");
  const auto expect = [&](const Picture& expected, const char* name) {
    check::ExpectSameRgb(expected,
                         check::ReadSavedBmp(folder + name, expected.width, expected.height),
                         folder + name);
  };
  expect(Tinted(in, {256, 220, 170}), "effects_gray.bmp");
  expect(Blurred(Blurred(in)), "effects_blur.bmp");
  expect(Mosaic(in, w / 4, h / 4, w - w / 4, h - h / 4, 6), "effects_mosaic.bmp");
  expect(Brighter(in, 320), "effects_bright.bmp");
  expect(Turned(in), "effects_turned.bmp");
}

}  // namespace

int main(int argc, char** argv) {
  return check::Run("check_effects", argc, argv, 2, "PICTURE.bmp OUTPUT_FOLDER", Check);
}
