// Recognising a picture file by its first bytes and reading the size its
// header declares, without decoding it. Every read is bounded by size.
#include <cstring>
#include <string>

#include "image/image.h"
#include "platform/dib_format.h"

namespace dusk {
namespace {

// The bitmap header handed to ParseDibHeader begins right after these bytes.
constexpr std::size_t kBmpFileHeaderSize = 14;

// The length test comes first, so memcmp does not read past a file shorter than the magic.
bool StartsWith(const std::uint8_t* data, std::size_t size, std::string_view magic) {
  return size >= magic.size() && std::memcmp(data, magic.data(), magic.size()) == 0;
}

std::uint32_t Be16(const std::uint8_t* p) { return std::uint32_t{p[0]} << 8 | p[1]; }
std::uint32_t Be32(const std::uint8_t* p) { return Be16(p) << 16 | Be16(p + 2); }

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
  // At least one byte must follow the file header, which also keeps the unsigned subtraction from
  // wrapping on a tiny file.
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

void SniffPng(const std::uint8_t* data, std::size_t size, PictureSniff& out) {
  // The signature, then the IHDR chunk: length, type, width, height, depth, colour type.
  if (size < 26 || std::memcmp(data + 12, "IHDR", 4) != 0) return;
  out.width = Be32(data + 16);
  out.height = Be32(data + 20);
  static constexpr const char* kColourTypes[] = {"gray", "", "RGB", "palette", "gray and alpha",
                                                 "", "RGBA"};
  const std::uint8_t type = data[25];
  // Types 1 and 5 have empty names and types from 7 up stay outside the table; both end as
  // "unknown colour type". Depth 8 with type 3 gives "8-bit palette".
  const std::string name = type < 7 ? kColourTypes[type] : "";
  out.form = std::to_string(data[24]) + "-bit " + (name.empty() ? "unknown colour type" : name);
}

void SniffGif(const std::uint8_t* data, std::size_t size, PictureSniff& out) {
  if (size < 10) return;
  // GIF stores the low byte first, unlike PNG and JPEG: bytes 40 01 (hex) mean 320.
  out.width = data[6] | data[7] << 8;
  out.height = data[8] | data[9] << 8;
}

// The first start-of-frame marker's size; markers before it are skipped by
// their lengths.
void SniffJpeg(const std::uint8_t* data, std::size_t size, PictureSniff& out) {
  // Starts after the two-byte start-of-image marker, which SniffPicture has already matched.
  std::size_t at = 2;
  // Four bytes cover a marker and its length. Running out of data leaves the size unset.
  while (at + 4 <= size) {
    if (data[at] != 0xFF) return;
    const std::uint8_t marker = data[at + 1];
    if (marker == 0xFF) {  // fill byte
      // Moves one byte only, because this second 0xFF may itself introduce the marker: FF FF C0 is
      // read as FF C0.
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    const std::size_t length = Be16(data + at + 2);
    // C4, C8 and CC lie inside the frame range but are not frame headers (C4 holds Huffman
    // tables).
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                       marker != 0xCC;
    if (frame) {
      // The length counts itself (2), the precision (1), the height (2) and the width (2), so 7 is
      // the least that holds a size.
      if (at + 9 > size || length < 7) return;
      out.height = Be16(data + at + 5);
      out.width = Be16(data + at + 7);
      return;
    }
    // After start of scan comes entropy-coded data, which cannot be skipped by lengths. A length
    // below 2 would not even cover its own field.
    if (marker == 0xDA || marker == 0xD9 || length < 2) return;
    // The length leaves out the marker's two bytes: a segment at 2 with length 16 puts the next
    // marker at 20.
    at += 2 + length;
  }
}

}  // namespace

PictureSniff SniffPicture(const std::uint8_t* data, std::size_t size) {
  PictureSniff out;
  if (data == nullptr) return out;
  if (StartsWith(data, size, "BM")) {
    // The format is set before the header is read, so a truncated file still reports its kind,
    // without a size.
    out.format = PictureFormat::kBmp;
    SniffBmp(data, size, out);
  } else if (StartsWith(data, size, "\xFF\xD8\xFF")) {
    out.format = PictureFormat::kJpeg;
    SniffJpeg(data, size, out);
  } else if (StartsWith(data, size, "\x89PNG\r\n\x1A\n")) {
    out.format = PictureFormat::kPng;
    SniffPng(data, size, out);
  } else if (StartsWith(data, size, "GIF87a") || StartsWith(data, size, "GIF89a")) {
    out.format = PictureFormat::kGif;
    SniffGif(data, size, out);
  }
  return out;
}

}  // namespace dusk
