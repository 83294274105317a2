// The light of a JPEG's four components. libjpeg gives them as C, M, Y, K
// bytes (it turns YCCK into CMYK); each of red, green and blue is then
// InkToLight (cmyk.h) of its ink and the black. A file with an Adobe marker
// stores each ink inverted, 255 - ink, as Adobe's tools write it; a file
// without one stores the ink itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dusk/base/types.h"

namespace dusk::codecs {

// C, M, Y, K bytes held in count words into 0x00RRGGBB, in place.
void InksToWords(Pixel32* words, std::size_t count, bool inverted);

// C, M, Y, K bytes of count pixels into R, G, B, 255 bytes, in place.
void InksToRgba(std::uint8_t* bytes, std::size_t count, bool inverted);

}  // namespace dusk::codecs
