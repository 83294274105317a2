#include "dusk/image/codecs/jpeg_inks.h"

#include <bit>
#include <cstring>

#include "dusk/image/codecs/cmyk.h"

namespace dusk::codecs {
namespace {

// InkToLight's division by 255 as additions and shifts, which the compiler
// vectorises: (x + 1 + (x >> 8)) >> 8 is x / 255 for every x InkToLight
// divides, up to 255 x 255 + 127.
constexpr std::uint32_t Div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

constexpr bool Div255Holds() {
  for (std::uint32_t x = 0; x <= 255 * 255 + 127; ++x) {
    if (Div255(x) != x / 255) return false;
  }
  return true;
}
static_assert(Div255Holds());
static_assert(Div255(127 * 127 + 127) == InkToLight(128, 128));

// The light of one pixel's C, M, Y, K bytes as libjpeg leaves them in a word:
// red, green and blue each InkToLight of its ink and the black. A stored
// byte is 255 - ink in an inverted file, so there it is the light itself.
struct Lights {
  std::uint32_t red, green, blue;
};
constexpr Lights LightsOf(std::uint32_t word, bool inverted) {
  const std::uint32_t light = inverted ? word : ~word;
  const auto byte = [light](int i) {
    const int shift = std::endian::native == std::endian::little ? 8 * i : 24 - 8 * i;
    return light >> shift & 0xFF;
  };
  const std::uint32_t black = byte(3);
  return {Div255(byte(0) * black + 127), Div255(byte(1) * black + 127),
          Div255(byte(2) * black + 127)};
}

}  // namespace

void InksToWords(Pixel32* words, std::size_t count, bool inverted) {
  for (std::size_t i = 0; i < count; ++i) {
    const Lights l = LightsOf(words[i], inverted);
    words[i] = l.red << 16 | l.green << 8 | l.blue;
  }
}

void InksToRgba(std::uint8_t* bytes, std::size_t count, bool inverted) {
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t word;
    std::memcpy(&word, bytes + 4 * i, 4);
    const Lights l = LightsOf(word, inverted);
    const std::uint8_t rgba[] = {static_cast<std::uint8_t>(l.red),
                                 static_cast<std::uint8_t>(l.green),
                                 static_cast<std::uint8_t>(l.blue), 255};
    std::memcpy(bytes + 4 * i, rgba, 4);
  }
}

}  // namespace dusk::codecs
