/*
 * Keeps a picture in a device-independent bitmap that can be reached both as raw bytes and through
 * a memory device context, and moves it between there and files. Load decodes a file, has Create
 * make a bitmap of the decoded size, then fills it. Save reads pixels back through the device
 * context and builds a 24-bit BMP in memory before writing it. A set dc_ is the sign of a usable
 * picture that GetSize and Save test first.
 */
#include "surface/dib_bitmap.h"

#include <cstring>
#include <limits>

#include "file/file.h"
#include "image/image.h"
#include "platform/alloc.h"

namespace dusk {
namespace {

void PutLe16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutLe32(std::uint8_t* p, std::uint32_t v) {
  PutLe16(p, v & 0xFFFF);
  PutLe16(p + 2, v >> 16);
}

void WriteBmpHeader(std::uint8_t* p, std::uint32_t fileSize, std::int32_t width,
                    std::int32_t height) {
  // Fields not written below stay zero, which in a BMP means uncompressed, no palette and an image
  // size left unstated.
  std::memset(p, 0, kBmpHeaderSize);
  PutLe16(p + 0, 0x4D42);  // "BM"
  PutLe32(p + 2, fileSize);
  PutLe32(p + 10, kBmpHeaderSize);
  PutLe32(p + 14, 40);
  PutLe32(p + 18, static_cast<std::uint32_t>(width));
  PutLe32(p + 22, static_cast<std::uint32_t>(height));  // positive: bottom-up rows
  PutLe16(p + 26, 1);
  PutLe16(p + 28, 24);
  PutLe32(p + 38, kBmpPixelsPerMetre);
  PutLe32(p + 42, kBmpPixelsPerMetre);
}

}  // namespace

DibBitmap::~DibBitmap() { Release(); }

// The old picture goes first, and the members are set only once every step has succeeded, so a
// failure leaves the object empty.
std::int32_t DibBitmap::Create(std::int32_t width, std::int32_t height, std::int32_t bitCount) {
  Release();
  platform::BitmapInfoHeader header;
  header.width = width;
  header.height = -height;  // top-down
  header.bitCount = static_cast<std::uint16_t>(bitCount);
  header.compression = platform::kBiRgb;
  void* bits = nullptr;
  platform::UniqueBitmap bitmap;
  {
    platform::UniqueScreenDc screen(platform::GetScreenDc());
    if (!screen) return 1;
    bitmap.reset(platform::CreateDibSection(screen.get(), header, platform::kDibRgbColors, &bits));
  }
  if (!bitmap) return 1;
  platform::UniqueDc dc(platform::CreateCompatibleDc(nullptr));
  if (!dc) return 1;
  platform::SelectObject(dc.get(), bitmap.get());
  width_ = width;
  height_ = height;
  bitCount_ = bitCount;
  bits_ = static_cast<std::uint8_t*>(bits);
  bitmap_ = std::move(bitmap);
  dc_ = std::move(dc);
  return 0;
}

// The device context goes before the bitmap, because GDI does not delete a bitmap still selected
// into one. bits_ points into the bitmap's memory, so it ends here too.
std::int32_t DibBitmap::Release() {
  dc_.reset();
  bitmap_.reset();
  bits_ = nullptr;
  return 0;
}

std::int32_t DibBitmap::GetSize(std::int32_t& width, std::int32_t& height) const {
  if (!dc_) return 1;
  width = width_;
  height = height_;
  return 0;
}

std::int32_t DibBitmap::Stride() const {
  return bitCount_ == 32 ? width_ * 4 : static_cast<std::int32_t>(Bmp24Stride(width_));
}

std::int32_t DibBitmap::Load(std::string_view fileName, std::int32_t bitCount) {
  // The file outlives the decoder, which reads its bytes in place.
  FileImage file;
  file.Read(fileName);  // an unreadable file leaves the image empty; the decoder refuses it
  std::unique_ptr<ImageDecoder> decoder = CreateDecoder();
  if (!decoder || decoder->Load(&file) != 0) return 1;
  std::int32_t width = 0;
  std::int32_t height = 0;
  if (decoder->GetSize(&width, &height) != 0) return 2;
  if (Create(width, height, bitCount) != 0) return 3;
  // A 32-bit copy that fails falls through to drawing, which also serves the other depths.
  if (bitCount == 32 && decoder->Copy32(reinterpret_cast<Pixel32*>(bits_), width * 4) == 0) {
    return 0;
  }
  return decoder->Draw(dc_.get()) != 0 ? 4 : 0;
}

std::int32_t DibBitmap::Save(std::string_view fileName, const Rect* rect) const {
  if (!dc_) return 0;
  Rect r = rect ? *rect : Rect{0, 0, width_, height_};
  if (r.IsEmpty()) return 1;
  // Widened first, since right - left can overflow 32 bits.
  const std::int64_t w = std::int64_t{r.right} - r.left;
  const std::int64_t h = std::int64_t{r.bottom} - r.top;
  const std::int64_t stride = Bmp24Stride(w);
  const std::int64_t fileSize = stride * h + kBmpHeaderSize;
  if (fileSize > std::numeric_limits<std::int32_t>::max()) return 1;
  auto buffer = platform::TryAllocArray<std::uint8_t>(static_cast<std::size_t>(fileSize));
  if (!buffer) return 2;
  WriteBmpHeader(buffer.get(), static_cast<std::uint32_t>(fileSize), static_cast<std::int32_t>(w),
                 static_cast<std::int32_t>(h));
  // Bitmap row r.top becomes the file's last row.
  for (std::int64_t j = 0; j < h; ++j) {
    // With h = 3, row j = 0 lands two strides past the header and j = 2 directly after it.
    std::uint8_t* out = buffer.get() + kBmpHeaderSize + (h - 1 - j) * stride;
    std::int32_t y = static_cast<std::int32_t>(r.top + j);
    for (std::int64_t i = 0; i < w; ++i) {
      std::uint32_t c = platform::GetPixel(dc_.get(), static_cast<std::int32_t>(r.left + i), y);
      // Pixels outside the bitmap become black; the unchanged marker would be written as white.
      if (c == platform::kInvalidColor) c = 0;
      *out++ = static_cast<std::uint8_t>(c >> 16);  // blue
      *out++ = static_cast<std::uint8_t>(c >> 8);   // green
      *out++ = static_cast<std::uint8_t>(c);        // red
    }
    // BMP rows fill whole 4-byte units: 5 pixels take 15 bytes, so one zero byte follows.
    std::memset(out, 0, static_cast<std::size_t>(stride - 3 * w));
  }
  return FileImage::Write(fileName, buffer.get(), static_cast<std::uint32_t>(fileSize));
}

}  // namespace dusk
