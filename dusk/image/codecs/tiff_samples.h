// The TIFF samples of one row made into straight-alpha 0xAARRGGBB words: each
// sample brought to 8 bits by one rounding rule, then the colour model
// (gray, palette, RGB, CMYK) and the alpha applied.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "dusk/base/types.h"

namespace dusk::codecs::tiff {

enum class Model { kGray, kGrayMinIsWhite, kPalette, kRgb, kCmyk };
enum class Alpha { kNone, kStraight, kPremultiplied };

// A sample of `bits` bits (1 to 16) brought to 8: v x 255 / (2^bits - 1),
// rounded to nearest (no value falls half-way). 8 bits stay as they are.
constexpr std::uint8_t ToByte(std::uint32_t v, int bits) {
  const std::uint32_t max = (std::uint32_t{1} << bits) - 1;
  return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

static_assert(ToByte(65535, 16) == 255 && ToByte(128, 16) == 0 && ToByte(129, 16) == 1);
static_assert(ToByte(1, 1) == 255 && ToByte(5, 4) == 85 && ToByte(3, 3) == 109);

// A colour channel stored premultiplied by alpha a, made straight:
// c x 255 / a rounded to nearest, at most 255; 0 where a is 0.
constexpr std::uint8_t Unpremultiply(std::uint32_t c, std::uint32_t a) {
  if (a == 0) return 0;
  const std::uint32_t v = (c * 255 + a / 2) / a;
  return static_cast<std::uint8_t>(v > 255 ? 255 : v);
}

static_assert(Unpremultiply(64, 128) == 128 && Unpremultiply(200, 100) == 255);

// How the samples of a chunk (a strip or a tile) are laid out.
struct SampleLayout {
  Model model = Model::kGray;
  Alpha alpha = Alpha::kNone;
  int bits = 8;             // bits per sample, 1 to 16
  int samplesPerPixel = 1;  // all stored samples, extra ones included
  bool separate = false;    // one plane per sample rather than interleaved
  // The palette's red, green, blue at 8 bits (ToByte of its 16-bit entries).
  std::array<std::uint8_t, 3 * 256> palette{};

  // The colour samples, then the alpha one when there is alpha.
  int Channels() const;
  // The samples one pixel has in one plane.
  int SamplesInPlane() const { return separate ? 1 : samplesPerPixel; }
};

// Converts count pixels of one row. planes[p] is the row in plane p (only
// planes[0] when the samples are interleaved). scratch holds count x
// Channels() bytes; argb receives count words.
void ConvertRow(const SampleLayout& layout, const std::uint8_t* const* planes, std::size_t count,
                std::uint8_t* scratch, Pixel32* argb);

}  // namespace dusk::codecs::tiff
