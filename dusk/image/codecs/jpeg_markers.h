// The markers of a JPEG file before its first scan, read without a decoder:
// the frame header's size and component count, and the Adobe marker that
// tells how four components store their inks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dusk::codecs {

// What the markers up to the first scan declare.
struct JpegMarkers {
  std::int64_t width = 0;
  std::int64_t height = 0;
  int components = 0;
  // An APP14 marker of at least 12 bytes starting "Adobe", as libjpeg
  // recognises it; its colour transform (0 none, 1 YCbCr, 2 YCCK).
  bool adobe = false;
  std::uint8_t adobeTransform = 0;
};

// Reads the markers up to the first frame header (untilScan false) or on to
// the first scan (true, where an Adobe marker may still come); false when
// they are cut short or malformed before a frame header.
bool ReadJpegMarkers(const std::uint8_t* data, std::size_t size, bool untilScan,
                     JpegMarkers& markers);

// "CMYK", "inverted CMYK" (stored with an Adobe marker) or "YCCK" for a file
// of four components, as libjpeg tells them apart; empty for the others.
std::string JpegInkForm(const std::uint8_t* data, std::size_t size);

}  // namespace dusk::codecs
