/*
 * Walks a JPEG segment by segment, each length giving the step to the next marker, and copies out
 * only the frame header and Adobe fields. JpegInkForm runs that walk on to the first scan and
 * names the ink storage from what it gathered.
 */
#include "dusk/image/codecs/jpeg_markers.h"

#include <cstring>

namespace dusk::codecs {
namespace {

std::uint32_t Be16(const std::uint8_t* p) { return std::uint32_t{p[0]} << 8 | p[1]; }

// Start-of-frame markers: every 0xC0-0xCF except the tables (0xC4, 0xCC)
// and the reserved 0xC8.
bool IsFrameMarker(std::uint8_t m) {
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

constexpr std::uint8_t kApp14 = 0xEE;
constexpr std::size_t kAdobeLength = 12;  // "Adobe", version, two flags, transform

void ReadAdobe(const std::uint8_t* segment, std::size_t length, JpegMarkers& markers) {
  // The length counts its own two bytes, which segment is already past, so 14 is the least that
  // holds the transform at index 11.
  if (length < 2 + kAdobeLength || std::memcmp(segment, "Adobe", 5) != 0) return;
  markers.adobe = true;
  markers.adobeTransform = segment[11];
}

}  // namespace

bool ReadJpegMarkers(const std::uint8_t* data, std::size_t size, bool untilScan,
                     JpegMarkers& markers) {
  bool framed = false;
  std::size_t at = 2;
  while (at + 4 <= size) {
    if (data[at] != 0xFF) return framed;
    const std::uint8_t marker = data[at + 1];
    // Fill bytes and markers without a length.
    if (marker == 0xFF) {
      // One byte only: the second 0xFF may itself open the marker, as in FF FF C0.
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return framed;
    const std::size_t length = Be16(data + at + 2);
    if (length < 2) return framed;
    if (IsFrameMarker(marker) && !framed) {
      // Seven covers the length, precision, height and width; the last width byte is at + 8. With
      // the frame at 2, height is read from 7 and width from 9.
      if (length < 7 || at + 9 > size) return false;
      markers.height = Be16(data + at + 5);
      markers.width = Be16(data + at + 7);
      markers.components = length >= 8 && at + 10 <= size ? data[at + 9] : 0;
      framed = true;
      if (!untilScan) return true;
    }
    if (marker == kApp14 && at + 2 + length <= size) ReadAdobe(data + at + 4, length, markers);
    at += 2 + length;
  }
  return framed;
}

std::string JpegInkForm(const std::uint8_t* data, std::size_t size) {
  JpegMarkers markers;
  if (!ReadJpegMarkers(data, size, true, markers) || markers.components != 4) return {};
  if (!markers.adobe) return "CMYK";
  return markers.adobeTransform == 0 ? "inverted CMYK" : "YCCK";
}

}  // namespace dusk::codecs
