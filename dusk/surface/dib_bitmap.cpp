/*
 * Keeps a picture in a top-down device-independent bitmap that stays selected into its own memory
 * device context. Create builds both handles and stores them only once everything has succeeded;
 * Load decodes a file into a bitmap made by Create, and Save passes a rectangle of it row by row
 * to WriteBmp24. A non-null dc_ is what marks a bitmap as held, since the stored width and height
 * outlive Release.
 */
#include "dusk/surface/dib_bitmap.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "dusk/base/alloc.h"
#include "dusk/base/picture_size.h"
#include "dusk/file/file.h"
#include "dusk/image/image.h"
#include "dusk/surface/bmp_writer.h"

namespace dusk {
namespace {

constexpr std::int32_t Code(WriteResult result) { return static_cast<std::int32_t>(result); }

// Pixels from to to - 1 of a 24- or 32-bit row, as blue, green, red bytes.
void CopyRowAsBgr(const std::uint8_t* row, std::int32_t bitCount, std::int64_t from,
                  std::int64_t to, std::uint8_t* out) {
  // Also taken for rows and rectangles that miss the bitmap, where nothing is to be copied.
  if (from >= to) return;
  if (bitCount == 24) {
    std::memcpy(out, row + 3 * from, static_cast<std::size_t>(3 * (to - from)));
    return;
  }
  // Three of each pixel's four bytes are taken; the fourth is skipped.
  for (std::int64_t x = from; x < to; ++x, out += 3) std::memcpy(out, row + 4 * x, 3);
}

}  // namespace

DibBitmap::~DibBitmap() { Release(); }

std::int32_t DibBitmap::Create(std::int32_t width, std::int32_t height, std::int32_t bitCount) {
  // The old bitmap goes first, so a Create that fails, even for a bad size, leaves the object
  // empty.
  Release();
  // Checked before the height is negated: -INT32_MIN does not exist.
  if (width <= 0 || height <= 0) return 1;
  platform::BitmapInfoHeader header;
  header.width = width;
  header.height = -height;  // top-down
  header.bitCount = static_cast<std::uint16_t>(bitCount);
  header.compression = platform::kBiRgb;
  void* bits = nullptr;
  platform::UniqueBitmap bitmap;
  {
    // The screen's context is needed only to create the section, and the block gives it back
    // straight after.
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

std::int32_t DibBitmap::Release() {
  // The context goes before the bitmap, because GDI does not delete a bitmap that is still
  // selected into one.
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
  static_cast<void>(
      file.Read(fileName));  // an unreadable file leaves the image empty; the decoder refuses it
  return Load(file, bitCount);
}

// Returns 1 when the file is refused, 2 without a size, 3 when the size is refused or Create
// fails, 4 when drawing fails. After 1 or 2 the previous picture is still held, as Create has not
// run; after 4 the new bitmap stays in place.
std::int32_t DibBitmap::Load(FileImage& file, std::int32_t bitCount) {
  std::unique_ptr<ImageDecoder> decoder = CreateDecoder();
  if (!decoder || decoder->Load(&file) != 0) return 1;
  std::int32_t width = 0;
  std::int32_t height = 0;
  if (decoder->GetSize(&width, &height) != 0) return 2;
  // Every kind checks its size itself; this holds for a decoder of any kind.
  if (!platform::PictureSizeAllowed(width, height) || Create(width, height, bitCount) != 0) {
    return 3;
  }
  // Decoding straight into the bitmap's memory is tried first; if the decoder declines, it draws
  // through the device context instead.
  if (bitCount == 32 && decoder->Copy32(reinterpret_cast<Pixel32*>(bits_), width * 4) == 0) {
    return 0;
  }
  return decoder->Draw(dc_.get()) != 0 ? 4 : 0;
}

std::int32_t DibBitmap::Save(std::string_view fileName, const Rect* rect) const {
  if (!dc_) return Code(WriteResult::kWritten);
  const Rect r = rect ? *rect : Rect{0, 0, width_, height_};
  if (r.IsEmpty()) return Code(WriteResult::kCannotCreate);
  const platform::BitmapView view = platform::ViewSelectedBitmap(dc_.get());
  // Taken in 64 bits, since a negative left with a large right can exceed 32; the check below then
  // makes the later narrowing lossless.
  const std::int64_t width = std::int64_t{r.right} - r.left;
  if (width > std::numeric_limits<std::int32_t>::max()) return Code(WriteResult::kCannotCreate);
  auto row = [&](std::int32_t j, std::uint8_t* out) {
    const std::int64_t y = std::int64_t{r.top} + j;
    // The part of the row inside the bitmap; the rest is black.
    const bool inside = y >= 0 && y < view.height;
    const std::int64_t from = inside ? std::clamp<std::int64_t>(r.left, 0, r.right) : r.right;
    // For a bitmap 100 wide and a rectangle from -10 to 120, from is 0 and to is 100: the
    // 130-pixel row gets 10 black pixels, the 100 copied, then 20 black.
    const std::int64_t to = inside ? std::clamp<std::int64_t>(view.width, from, r.right) : r.right;
    std::memset(out, 0, static_cast<std::size_t>(3 * width));
    if (inside) {
      CopyRowAsBgr(view.bits + y * view.rowStep, view.bitCount, from, to,
                   out + 3 * (from - r.left));
    }
  };
  const std::int64_t height = std::int64_t{r.bottom} - r.top;
  if (height > std::numeric_limits<std::int32_t>::max()) return Code(WriteResult::kCannotCreate);
  return WriteBmp24(fileName, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                    row);
}

}  // namespace dusk
