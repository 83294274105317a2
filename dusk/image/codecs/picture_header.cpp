#include "dusk/image/codecs/picture_header.h"

#include <cstring>

namespace dusk::platform {
namespace {

std::uint32_t Be16(const std::uint8_t* p) { return std::uint32_t{p[0]} << 8 | p[1]; }
std::uint32_t Be32(const std::uint8_t* p) { return Be16(p) << 16 | Be16(p + 2); }
std::uint32_t Le16(const std::uint8_t* p) { return std::uint32_t{p[1]} << 8 | p[0]; }

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* magic, std::size_t n) {
  return size >= n && std::memcmp(data, magic, n) == 0;
}

// Start-of-frame markers: every 0xC0-0xCF except the tables (0xC4, 0xCC)
// and the reserved 0xC8.
bool IsFrameMarker(std::uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

// The markers up to the first frame header; the scan's data never comes
// before it.
bool JpegSize(const std::uint8_t* data, std::size_t size, std::int64_t* width,
              std::int64_t* height) {
  std::size_t at = 2;
  while (at + 4 <= size) {
    if (data[at] != 0xFF) return false;
    const std::uint8_t marker = data[at + 1];
    // Fill bytes and markers without a length.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;
    const std::size_t length = Be16(data + at + 2);
    if (length < 2) return false;
    if (IsFrameMarker(marker)) {
      if (length < 7 || at + 9 > size) return false;
      *height = Be16(data + at + 5);
      *width = Be16(data + at + 7);
      return true;
    }
    at += 2 + length;
  }
  return false;
}

}  // namespace

bool PictureHeaderSize(const std::uint8_t* data, std::size_t size, std::int64_t* width,
                       std::int64_t* height) {
  if (data == nullptr) return false;
  if (StartsWith(data, size, "\xFF\xD8\xFF", 3)) return JpegSize(data, size, width, height);
  if (StartsWith(data, size, "\x89PNG\r\n\x1A\n", 8)) {
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    *width = Be32(data + 16);
    *height = Be32(data + 20);
    return true;
  }
  if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6)) {
    if (size < 10) return false;
    *width = Le16(data + 6);
    *height = Le16(data + 8);
    return true;
  }
  return false;
}

bool GifFirstFrameHasColours(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kScreenEnd = 13;
  constexpr std::size_t kDescriptorSize = 10;
  if (data == nullptr || size < kScreenEnd ||
      !(StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6))) {
    return false;
  }
  if (data[10] & 0x80) return true;
  std::size_t at = kScreenEnd;
  while (at < size) {
    if (data[at] == 0x2C) return size - at >= kDescriptorSize && (data[at + 9] & 0x80) != 0;
    if (data[at] != 0x21 || size - at < 2) return false;
    at += 2;  // the introducer and the label, then sub-blocks up to an empty one
    while (at < size && data[at] != 0) at += std::size_t{data[at]} + 1;
    ++at;
  }
  return false;
}

}  // namespace dusk::platform
