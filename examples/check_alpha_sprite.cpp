// Checks alpha_sprite's picture against the three alpha blits worked out
// from the sprite's and the background's files. With the mode opaque-only,
// for a build whose PNG decoder does not keep partial alpha (the Windows
// build, through the system's picture loader), the pixels that partly
// transparent sprite pixels cover are not compared.
#include "check_pictures.h"

namespace {

using check::Failure;
using check::Picture;

// BltAlpha: alpha 255 copies the sprite and 0 keeps the background exactly;
// in between the background's weight is 255 - alpha in the portable blits
// and 256 - alpha in the packed ones that processors with MMX get.
std::uint32_t AlphaOver(std::uint32_t s, std::uint32_t d, std::uint32_t full) {
  const std::uint32_t a = check::Channel(s, check::kAlpha);
  const std::uint32_t p = a == 255 ? 256 : a;
  const std::uint32_t q = a == 0 ? 256 : full - a;
  std::uint32_t r = 0;
  for (int shift : {check::kRed, check::kGreen, check::kBlue}) {
    const std::uint32_t c =
        (check::Channel(s, shift) * p >> 8) + (check::Channel(d, shift) * q >> 8);
    r |= std::min<std::uint32_t>(c, 255) << shift;
  }
  return r;
}

// BltAlphaBlend with the background multiplier a and the sprite multiplier
// b in every channel.
std::uint32_t AlphaBlendOver(std::uint32_t s, std::uint32_t d, std::uint32_t a, std::uint32_t b) {
  const std::uint32_t alpha = check::Channel(s, check::kAlpha);
  const std::uint32_t ws = alpha == 255 ? b : alpha * b >> 8;
  const std::uint32_t wd = alpha == 255 ? a : 255 - (alpha * (255 - a) >> 8);
  std::uint32_t r = 0;
  for (int shift : {check::kRed, check::kGreen, check::kBlue}) {
    const std::uint32_t c =
        (check::Channel(s, shift) * ws >> 8) + (check::Channel(d, shift) * wd >> 8);
    r |= std::min<std::uint32_t>(c, 255) << shift;
  }
  return r;
}

// The background with the three blits of alpha_sprite, BltAlpha's
// background weight for partly transparent pixels being full - alpha. With
// unsure, the pixels that partly transparent sprite pixels cover are taken
// from it.
Picture Drawn(const Picture& sprite, Picture background, std::uint32_t full,
              const Picture* unsure) {
  const auto draw = [&](int x, int y, std::uint32_t s, auto over) {
    const std::uint32_t a = check::Channel(s, check::kAlpha);
    std::uint32_t& d = background.At(x, y);
    d = unsure != nullptr && a != 0 && a != 255 ? unsure->At(x, y) : over(s, d);
  };
  const auto alpha = [&](std::uint32_t s, std::uint32_t d) { return AlphaOver(s, d, full); };
  const auto half = [](std::uint32_t s, std::uint32_t d) { return AlphaBlendOver(s, d, 127, 128); };
  // As it is at (4, 12); at half opacity at (46, 12); shrunk to 20 x 20 at
  // (92, 30), every second pixel of every second row.
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      draw(4 + x, 12 + y, sprite.At(x, y), alpha);
      draw(46 + x, 12 + y, sprite.At(x, y), half);
    }
  }
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      draw(92 + x, 30 + y,
           sprite.At(check::StretchedIndex(x, 40, 20), check::StretchedIndex(y, 40, 20)), alpha);
    }
  }
  return background;
}

void Check(char** argv) {
  const std::string mode = argv[1];
  if (mode != "exact" && mode != "opaque-only") throw Failure("the mode is exact or opaque-only");
  ++argv;
  const Picture sprite = check::ReadStoredPng(argv[1]);
  const Picture background = check::ReadBmp(argv[2]);
  const Picture written = check::ReadSavedBmp(argv[3], background.width, background.height);
  const Picture* unsure = mode == "exact" ? nullptr : &written;
  if (sprite.width != 40 || sprite.height != 40) throw Failure("the sprite is not 40 x 40");
  bool opaque = false, clear = false, partly = false;
  for (std::uint32_t p : sprite.pixels) {
    const std::uint32_t a = check::Channel(p, check::kAlpha);
    (a == 255 ? opaque : a == 0 ? clear : partly) = true;
  }
  if (!opaque || !clear || !partly) {
    throw Failure("the sprite lacks opaque, transparent or partly transparent pixels");
  }
  // Either form of the blits, all of the picture.
  const std::string packed = check::RgbDifferences(Drawn(sprite, background, 256, unsure), written);
  if (!packed.empty() &&
      !check::RgbDifferences(Drawn(sprite, background, 255, unsure), written).empty()) {
    throw Failure(std::string(argv[3]) + ", against the packed blits: " + packed);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return check::Run("check_alpha_sprite", argc, argv, 4,
                    "exact|opaque-only SPRITE.png BACKGROUND.bmp OUTPUT.bmp", Check);
}
