#include <cstring>

#include "file/file.h"
#include "surface/dib_bitmap.h"
#include "surface/surface.h"

namespace dusk {

std::int32_t SurfaceImpl::Load(std::string fileName, bool flag) {
  Release();
  std::string extension = GetExtension(fileName);
  ToLowerCase(extension);
  if (extension == "kbi") return LoadKbi(fileName);

  DibBitmap bitmap;
  if (bitmap.Load(fileName, 32) != 0) return 1;
  std::int32_t width = 0;
  std::int32_t height = 0;
  if (bitmap.GetSize(width, height) != 0) return 2;
  if (Allocate(width, height) != 0 || bitmap.Dc() == nullptr) {
    Release();
    return 3;
  }
  // The display refresh this flag asks for has no effect here.
  (void)flag;
  // Both are top-down 32-bit pictures with rows of width x 4 bytes.
  std::memcpy(GetPixels(), bitmap.Bits(), std::size_t(width) * std::size_t(height) * 4);
  Pixel32* p = GetPixels();
  for (std::size_t i = 0, n = std::size_t(width) * std::size_t(height); i < n; ++i) {
    p[i] &= 0x00FFFFFFu;
  }
  SetLoaded(true);
  SetColorKeyAt(0, 0);
  return 0;
}

std::int32_t SurfaceImpl::Save(std::string fileName, const Rect* rect) const {
  if (GetPixels() == nullptr) return 0;
  const Rect r = rect ? *rect : SizeRect();
  DibBitmap bitmap;
  if (bitmap.Create(r.right - r.left, r.bottom - r.top, 24) != 0 || bitmap.Dc() == nullptr) {
    return 1;
  }
  const std::int32_t stride = bitmap.Stride();
  for (std::int32_t j = 0; j < r.bottom - r.top; ++j) {
    std::uint8_t* out = bitmap.Bits() + std::size_t(j) * stride;
    for (std::int32_t i = 0; i < r.right - r.left; ++i) {
      Pixel32 c = GetPixel(r.left + i, r.top + j);  // 0 outside the surface
      *out++ = static_cast<std::uint8_t>(c);        // blue
      *out++ = static_cast<std::uint8_t>(c >> 8);   // green
      *out++ = static_cast<std::uint8_t>(c >> 16);  // red; alpha never reaches the file
    }
  }
  return bitmap.Save(fileName, nullptr);
}

}  // namespace dusk
