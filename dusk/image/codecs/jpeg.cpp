// The JPEG kind: its magic, the size its first frame header declares, and
// its decoder, the TurboJPEG interface of libjpeg-turbo (the system's
// picture loader on Windows).
#ifndef _WIN32
#include <turbojpeg.h>
#endif

#include <limits>

#include "dusk/image/codecs/kinds.h"
#include "dusk/image/codecs/picture_codecs.h"

namespace dusk::codecs {
namespace {

using namespace std::literals;

std::uint32_t Be16(const std::uint8_t* p) { return std::uint32_t{p[0]} << 8 | p[1]; }

// Start-of-frame markers: every 0xC0-0xCF except the tables (0xC4, 0xCC)
// and the reserved 0xC8.
bool IsFrameMarker(std::uint8_t m) {
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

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

#ifdef _WIN32
constexpr DecodeFn* kDecode = platform::DecodeWithSystemLoader;
#else
struct HandleClose {
  void operator()(void* handle) const { tjDestroy(handle); }
};

std::unique_ptr<platform::Picture> DecodeJpeg(const std::uint8_t* data, std::size_t size) {
  if (size > std::numeric_limits<unsigned long>::max()) return nullptr;
  std::unique_ptr<void, HandleClose> handle(tjInitDecompress());
  if (!handle) return nullptr;
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(handle.get(), data, static_cast<unsigned long>(size), &width, &height,
                          &subsampling, &colorspace) != 0) {
    return nullptr;
  }
  std::unique_ptr<platform::Picture> picture = platform::NewPicture(width, height);
  if (!picture) return nullptr;
  // A warning means damaged or truncated data: the picture would be partly
  // invented. Progressive files with absurd scan counts are refused too.
  const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
  if (tjDecompress2(handle.get(), data, static_cast<unsigned long>(size),
                    platform::MutableRgba(*picture), width, width * 4, height, TJPF_RGBA,
                    flags) != 0) {
    return nullptr;
  }
  return picture;
}
constexpr DecodeFn* kDecode = DecodeJpeg;
#endif

}  // namespace

constinit const PictureKindEntry kJpegKind{PictureFormat::kJpeg,
                                           "jpeg",
                                           {"\xFF\xD8\xFF"sv},
                                           false,
                                           JpegSize,
                                           nullptr,
                                           kDecode,
                                           nullptr,
                                           nullptr};

}  // namespace dusk::codecs
