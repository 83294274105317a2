/*
 * Reads a picture's width and height straight from its header bytes, without decoding, and turns
 * them into a byte count for loading it. DeclaredPictureSize picks the format by the leading
 * bytes, or by the kbi flag alone, and gives 0 x 0 for headers it can't read. PictureCost takes
 * that size with the same flag.
 */
#include "batch/picture_cost.h"

#include <algorithm>
#include <cstring>

namespace dusk {
namespace {

// Built byte by byte, so p needs no alignment; callers check the bounds first.
std::uint32_t Le16(const std::uint8_t* p) { return p[0] | std::uint32_t{p[1]} << 8; }
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }
std::uint32_t Be16(const std::uint8_t* p) { return std::uint32_t{p[0]} << 8 | p[1]; }
std::uint32_t Be32(const std::uint8_t* p) { return Be16(p) << 16 | Be16(p + 2); }

bool StartsWith(const std::uint8_t* bytes, std::size_t size, std::string_view magic) {
  return size >= magic.size() && std::memcmp(bytes, magic.data(), magic.size()) == 0;
}

// A 32-bit height read as signed: top-down bitmaps give it negative.
std::uint32_t Magnitude(std::uint32_t v) { return (v & 0x80000000u) != 0 ? 0u - v : v; }

DeclaredSize Bmp(const std::uint8_t* p, std::size_t size) {
  // Byte 25 ends the 32-bit height. A header length of 12 at offset 14 means 16-bit fields
  // instead.
  if (size < 26) return {};
  if (Le32(p + 14) == 12) return {Le16(p + 18), Le16(p + 20)};
  return {Magnitude(Le32(p + 18)), Magnitude(Le32(p + 22))};
}

// The first start-of-frame segment: SOF0-SOF15 but DHT (C4), JPG (C8) and
// DAC (CC), which share the range.
DeclaredSize Jpeg(const std::uint8_t* p, std::size_t size) {
  std::size_t i = 2;
  while (i + 4 <= size) {
    if (p[i] != 0xFF) return {};
    const std::uint8_t marker = p[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length
      i += 2;
      continue;
    }
    const std::size_t length = Be16(p + i + 2);
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // Length 7 covers itself, one precision byte, then height before width.
      if (length < 7 || i + 9 > size) return {};
      return {Be16(p + i + 7), Be16(p + i + 5)};
    }
    if (marker == 0xD9 || marker == 0xDA || length < 2) return {};  // no frame before the scan
    // The length counts its own two bytes but not the marker's, so 16 moves i by 18. A jump past
    // the end just ends the loop.
    i += 2 + length;
  }
  return {};
}

}  // namespace

DeclaredSize DeclaredPictureSize(const std::uint8_t* p, std::size_t size, bool kbi) {
  if (p == nullptr) return {};
  if (kbi) return size >= 12 ? DeclaredSize{Le32(p + 4), Le32(p + 8)} : DeclaredSize{};
  if (StartsWith(p, size, "BM")) return Bmp(p, size);
  if (StartsWith(p, size, "\x89PNG\r\n\x1A\n") && size >= 24) return {Be32(p + 16), Be32(p + 20)};
  if ((StartsWith(p, size, "GIF87a") || StartsWith(p, size, "GIF89a")) && size >= 10) {
    return {Le16(p + 6), Le16(p + 8)};
  }
  if (StartsWith(p, size, "\xFF\xD8")) return Jpeg(p, size);
  return {};
}

std::uint64_t PictureCost(DeclaredSize picture, bool kbi) {
  // No surface holds more than 2^31 bytes, so no copy counts more.
  constexpr std::uint64_t kLargestSurface = std::uint64_t{1} << 31;
  // With 8-byte pointers, 640 x 480 gives 1228800 + 3840 = 1232640, counted once for kbi and three
  // times otherwise.
  const std::uint64_t surface = std::min(std::uint64_t{picture.width} * picture.height * 4 +
                                             std::uint64_t{picture.height} * sizeof(void*),
                                         kLargestSurface);
  return surface * (kbi ? 1 : 3);
}

}  // namespace dusk
