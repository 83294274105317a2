// Ink to light, the one rule by which the kinds that store ink amounts (CMYK
// and YCCK JPEG, CMYK TIFF) become RGB: each of red, green and blue is the
// light its ink and the black ink let through, (255 - ink) x (255 - black) /
// 255, rounded to nearest. No colour profile is applied, so a file made for
// a press keeps its inks' proportions rather than its printed look, as the
// common readers of such files do without a profile.
#pragma once

#include <cstdint>

namespace dusk::codecs {

// ink and black: amounts from 0 (none) to 255 (full cover). Cyan gives red,
// magenta green and yellow blue.
constexpr std::uint8_t InkToLight(std::uint8_t ink, std::uint8_t black) {
  return static_cast<std::uint8_t>(((255 - ink) * (255 - black) + 127) / 255);
}

static_assert(InkToLight(0, 0) == 255 && InkToLight(255, 0) == 0 && InkToLight(0, 255) == 0);
static_assert(InkToLight(128, 128) == 63);  // 127 x 127 / 255 = 63.25

}  // namespace dusk::codecs
