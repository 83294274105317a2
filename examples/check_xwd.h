// Reads a screenshot that xwd wrote of a true-colour X display, for the
// checks of the examples: the header's 25 big-endian 32-bit fields, the
// window's name, the colour map's 12-byte entries, then the pixels in a
// Z-format image of the header's byte order.
#pragma once

#include <array>
#include <bit>

#include "check_pictures.h"

namespace check {

// The fields of the header, in their order in the file.
enum XwdField {
  kXwdHeaderSize,
  kXwdVersion,
  kXwdFormat,
  kXwdDepth,
  kXwdWidth,
  kXwdHeight,
  kXwdXOffset,
  kXwdByteOrder,
  kXwdBitmapUnit,
  kXwdBitOrder,
  kXwdBitmapPad,
  kXwdBitsPerPixel,
  kXwdBytesPerLine,
  kXwdVisualClass,
  kXwdRedMask,
  kXwdGreenMask,
  kXwdBlueMask,
  kXwdBitsPerRgb,
  kXwdColormapEntries,
  kXwdColors,
  kXwdFieldCount = 25,
};

// The 8-bit channel of pixel under mask, which covers 8 adjacent bits.
inline std::uint32_t MaskedChannel(std::uint32_t pixel, std::uint32_t mask) {
  return (pixel & mask) >> std::countr_zero(mask);
}

// Turns a pixel's red, green and blue indices into its colour: as they are
// on a true-colour display, through the colour map's entries on a
// direct-colour one (whose map Xvfb fills with the identity).
struct XwdColours {
  std::array<std::array<std::uint32_t, 256>, 3> levels{};

  XwdColours(const Bytes& b, const std::array<std::uint32_t, kXwdFieldCount>& h) {
    for (auto& channel : levels) {
      for (std::uint32_t i = 0; i < 256; ++i) channel[i] = i;
    }
    constexpr std::uint32_t kDirectColor = 5;
    if (h[kXwdVisualClass] != kDirectColor) return;
    const int masks[3] = {kXwdRedMask, kXwdGreenMask, kXwdBlueMask};
    for (std::size_t e = 0; e < h[kXwdColors]; ++e) {
      const std::size_t at = h[kXwdHeaderSize] + 12 * e;
      const std::uint32_t pixel = Be32(b, at);
      for (int c = 0; c < 3; ++c) {
        // The 16-bit level's high byte.
        levels[c][MaskedChannel(pixel, h[masks[c]])] = Be32(b, at + 4 + 2 * c) >> 24;
      }
    }
  }
};

// The screenshot as 0x00RRGGBB pixels, top row first.
inline Picture ReadXwd(const std::string& name) {
  const Bytes b = ReadFile(name);
  std::array<std::uint32_t, kXwdFieldCount> h{};
  for (int i = 0; i < kXwdFieldCount; ++i) h[i] = Be32(b, 4 * static_cast<std::size_t>(i));
  constexpr std::uint32_t kZPixmap = 2, kTrueColor = 4, kDirectColor = 5;
  const std::uint32_t bits = h[kXwdBitsPerPixel];
  if (h[kXwdVersion] != 7 || h[kXwdFormat] != kZPixmap ||
      (h[kXwdVisualClass] != kTrueColor && h[kXwdVisualClass] != kDirectColor) ||
      (bits != 24 && bits != 32)) {
    throw Failure(name + ": not a 24- or 32-bit Z-format xwd screenshot of a colour display");
  }
  for (int mask : {kXwdRedMask, kXwdGreenMask, kXwdBlueMask}) {
    if (std::popcount(h[mask]) != 8 || h[mask] >> std::countr_zero(h[mask]) != 0xFF) {
      throw Failure(name + ": a colour mask other than 8 adjacent bits");
    }
  }
  const int width = static_cast<int>(h[kXwdWidth]);
  const int height = static_cast<int>(h[kXwdHeight]);
  const std::size_t bytes = bits / 8;
  const std::size_t stride = h[kXwdBytesPerLine];
  const std::size_t data = std::size_t{h[kXwdHeaderSize]} + std::size_t{h[kXwdColors]} * 12;
  if (width <= 0 || height <= 0 || stride < bytes * width || data + stride * height > b.size()) {
    throw Failure(name + ": pixels cut short");
  }
  const XwdColours colours(b, h);
  const bool msbFirst = h[kXwdByteOrder] == 1;
  Picture p(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* px = b.data() + data + stride * y + bytes * x;
      std::uint32_t word = 0;
      for (std::size_t i = 0; i < bytes; ++i) {
        word |= std::uint32_t{px[msbFirst ? i : bytes - 1 - i]} << 8 * (bytes - 1 - i);
      }
      p.At(x, y) = Rgb(colours.levels[0][MaskedChannel(word, h[kXwdRedMask])],
                       colours.levels[1][MaskedChannel(word, h[kXwdGreenMask])],
                       colours.levels[2][MaskedChannel(word, h[kXwdBlueMask])]);
    }
  }
  return p;
}

}  // namespace check
