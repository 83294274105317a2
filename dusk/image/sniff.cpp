// Recognising a picture file by its first bytes and reading the size its
// header declares, without decoding it. Every read is bounded by size.
#include <cstring>
#include <string>

#include "dusk/image/image.h"
#include "dusk/image/dib_format.h"
#include "dusk/image/codecs/picture_header.h"

namespace dusk {
namespace {

constexpr std::size_t kBmpFileHeaderSize = 14;

bool StartsWith(const std::uint8_t* data, std::size_t size, std::string_view magic) {
  return size >= magic.size() && std::memcmp(data, magic.data(), magic.size()) == 0;
}


std::string CompressionName(std::uint32_t compression) {
  switch (compression) {
    case platform::kBiRgb: return "uncompressed";
    case platform::kBiRle8: return "RLE8";
    case platform::kBiRle4: return "RLE4";
    case platform::kBiBitfields: return "bit fields";
    case platform::kBiAlphaBitfields: return "alpha bit fields";
    default: return "compression " + std::to_string(compression);
  }
}

void SniffBmp(const std::uint8_t* data, std::size_t size, PictureSniff& out) {
  platform::DibFormat f;
  if (size <= kBmpFileHeaderSize ||
      !platform::ParseDibHeader(data + kBmpFileHeaderSize, size - kBmpFileHeaderSize, &f)) {
    return;
  }
  // A negative width is no size at all.
  if (f.width >= 0) {
    out.width = f.width;
    out.height = f.Rows();
  }
  out.form = std::to_string(f.headerSize) + "-byte header, " + std::to_string(f.bitCount) +
             " bits, " + CompressionName(f.compression) + (f.TopDown() ? ", top-down" : "");
}

// A PNG's depth and colour type follow its size in the IHDR chunk.
void DescribePng(const std::uint8_t* data, std::size_t size, PictureSniff& out) {
  if (size < 26 || std::memcmp(data + 12, "IHDR", 4) != 0) return;
  static constexpr const char* kColourTypes[] = {"gray", "", "RGB", "palette", "gray and alpha",
                                                 "", "RGBA"};
  const std::uint8_t type = data[25];
  const std::string name = type < 7 ? kColourTypes[type] : "";
  out.form = std::to_string(data[24]) + "-bit " + (name.empty() ? "unknown colour type" : name);
}

}  // namespace

PictureSniff SniffPicture(const std::uint8_t* data, std::size_t size) {
  PictureSniff out;
  if (data == nullptr) return out;
  if (StartsWith(data, size, "BM")) {
    out.format = PictureFormat::kBmp;
    SniffBmp(data, size, out);
    return out;
  }
  if (StartsWith(data, size, "\xFF\xD8\xFF")) {
    out.format = PictureFormat::kJpeg;
  } else if (StartsWith(data, size, "\x89PNG\r\n\x1A\n")) {
    out.format = PictureFormat::kPng;
    DescribePng(data, size, out);
  } else if (StartsWith(data, size, "GIF87a") || StartsWith(data, size, "GIF89a")) {
    out.format = PictureFormat::kGif;
  }
  // Read as the Windows picture loader reads it to apply the picture limit.
  platform::PictureHeaderSize(data, size, &out.width, &out.height);
  return out;
}

}  // namespace dusk
