// DibBitmap: a top-down DIB section with its own memory device context. It is
// where a decoder puts a picture while a surface loads it, and the 24-bit
// picture from which a surface is written as a bitmap file.
#pragma once

#include <cstdint>
#include <string_view>

#include "dusk/base/types.h"
#include "dusk/platform/bitmap.h"
#include "dusk/surface/bmp_writer.h"

namespace dusk {

class FileImage;  // file/

class DibBitmap {
 public:
  DibBitmap() = default;
  DibBitmap(const DibBitmap&) = delete;
  DibBitmap& operator=(const DibBitmap&) = delete;
  virtual ~DibBitmap();

  // A cleared picture of width x height pixels, 24 or 32 bits each.
  // 0, or 1 when a side is not positive or the section or its context
  // cannot be made.
  std::int32_t Create(std::int32_t width, std::int32_t height, std::int32_t bitCount);
  // Always 0.
  std::int32_t Release();
  // 1 without a picture (the outputs are left alone).
  std::int32_t GetSize(std::int32_t& width, std::int32_t& height) const;
  // Reads and decodes a picture file. 0; 1 no decoder accepts the file (or it
  // cannot be read); 2 the decoder reports no size; 3 the size is not
  // allowed (PictureSizeAllowed) or the section cannot be made at it;
  // 4 drawing failed.
  std::int32_t Load(std::string_view fileName, std::int32_t bitCount);
  // Load of a file already read; file outlives the call.
  std::int32_t Load(FileImage& file, std::int32_t bitCount);
  // Writes rect (none: the whole picture) as a 24-bit bottom-up bitmap file.
  // 0 without a picture (nothing is written); otherwise the result of
  // FileImage::Write, and 1 for an empty rectangle. Pixels of a rectangle
  // that reaches outside the picture are written black.
  std::int32_t Save(std::string_view fileName, const Rect* rect) const;

  // The first byte of the top row; null without a picture.
  std::uint8_t* Bits() const { return bits_; }
  // Bytes from one row to the next: width x 4, or width x 3 rounded up to 4.
  std::int32_t Stride() const;
  std::int32_t BitCount() const { return bitCount_; }
  platform::DeviceContext* Dc() const { return dc_.get(); }

 private:
  std::uint8_t* bits_ = nullptr;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t bitCount_ = 0;
  // Declared before the context, so that the context goes first.
  platform::UniqueBitmap bitmap_;
  platform::UniqueDc dc_;
};

}  // namespace dusk
