// The BMP kind: a Windows bitmap file read in place. LoadBmp takes the file
// only when CheckBmpFile does (bmp_file.h), so the other steps read only
// checked bytes.
#include <cstring>

#include "dusk/file/file.h"
#include "dusk/image/bmp_file.h"
#include "dusk/image/dib_render.h"
#include "dusk/image/image.h"

namespace dusk {
namespace {

// Palette entries the table supplies for each bit depth: the ten at each
// end of the 256 are the hardware palette's.
std::uint32_t PaletteColors(std::uint16_t bitCount) {
  switch (bitCount) {
    case 1:
      return 2;
    case 2:
      return 4;
    case 4:
      return 16;
    case 8:
      return 236;
    default:
      return 0;
  }
}

}  // namespace

std::int32_t ImageDecoder::LoadBmp(FileImage* file) {
  const std::uint8_t* bytes = file != nullptr ? file->GetContent() : nullptr;
  const std::size_t size = file != nullptr ? file->GetContentSize() : 0;
  BmpFile checked;
  if (CheckBmpFile(bytes, size, &checked) != BmpCheck::kTaken) {
    fileBytes_ = nullptr;
    return 1;
  }
  fileBytes_ = bytes;
  infoHeader_ = checked.info;
  pixelBits_ = checked.bits;
  infoSize_ = checked.infoSize;
  pixelSize_ = checked.bitsSize;
  format_ = checked.format;
  return 0;
}

std::int32_t ImageDecoder::GetBmpSize(std::int32_t* width, std::int32_t* height) const {
  *width = format_.width;
  *height = static_cast<std::int32_t>(format_.Rows());
  return 0;
}

std::int32_t ImageDecoder::DrawBmp(platform::DeviceContext* dc) {
  std::int32_t width = 0, height = 0;
  GetSize(&width, &height);
  const std::int32_t lines =
      platform::SetDiBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, pixelBits_, pixelSize_,
                                  infoHeader_, infoSize_, platform::kDibRgbColors);
  return lines != 0 ? 0 : 1;
}

std::int32_t ImageDecoder::Copy32(Pixel32* dest, std::int32_t pitch) {
  if (infoHeader_ == nullptr) return 1;
  if (format_.compression != platform::kBiRgb) return 2;
  std::int32_t width = 0, height = 0;
  GetSize(&width, &height);
  if (format_.bitCount != 24) return 3;
  if (width <= 0 || height <= 0) return 0;
  const std::size_t stride = platform::DibStride(width, 24);
  auto* out = reinterpret_cast<std::uint8_t*>(dest);
  for (std::int32_t r = 0; r < height; ++r, out += pitch) {
    // Bottom-up files store the picture's last row first.
    const std::int32_t stored = format_.TopDown() ? r : height - 1 - r;
    const std::uint8_t* in = pixelBits_ + static_cast<std::size_t>(stored) * stride;
    auto* row = reinterpret_cast<Pixel32*>(out);
    for (std::int32_t x = 0; x < width; ++x, in += 3) {
      row[x] = (Pixel32{in[2]} << 16) | (Pixel32{in[1]} << 8) | in[0];
    }
  }
  return 0;
}

std::int32_t ImageDecoder::GetPalette(PaletteEntry* entries) {
  if (infoHeader_ == nullptr) return 1;
  const std::uint32_t n = PaletteColors(format_.bitCount);
  if (n == 0) return 2;
  for (int i = 0; i < 10; ++i) {
    entries[i] = {static_cast<std::uint8_t>(i), 0, 0, kPaletteExplicit};
    entries[255 - i] = {static_cast<std::uint8_t>(255 - i), 0, 0, kPaletteExplicit};
  }
  // Entries the file's table does not hold stay 0, like those past n.
  const std::uint8_t* table = infoHeader_ + format_.colorTableOffset;
  for (std::uint32_t j = 0; j < 236; ++j) {
    PaletteEntry e{};
    if (j < n && j < format_.colorCount) {
      const std::uint8_t* c = table + j * format_.colorEntrySize;
      e = {c[2], c[1], c[0], kPaletteReservedNoCollapse};
    }
    entries[10 + j] = e;
  }
  return 0;
}

}  // namespace dusk
