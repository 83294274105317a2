#include <cstring>
#include <limits>

#include "dusk/file/file.h"
#include "dusk/surface/bmp_writer.h"
#include "dusk/surface/dib_bitmap.h"
#include "dusk/surface/surface.h"

namespace dusk {
namespace {

constexpr std::int32_t Code(SaveResult result) { return static_cast<std::int32_t>(result); }

}  // namespace

std::int32_t SurfaceImpl::Load(std::string fileName, bool flag) {
  Release();
  std::string extension = GetExtension(fileName);
  ToLowerCase(extension);
  if (extension == "kbi") return LoadKbi(fileName);
  // The file outlives the decoder, which reads its bytes in place.
  FileImage file;
  static_cast<void>(
      file.Read(fileName));  // an unreadable file leaves the image empty; the decoder refuses it
  // The display refresh this flag asks for has no effect here.
  (void)flag;
  return LoadDecoded(file);
}

std::int32_t SurfaceImpl::LoadDecoded(FileImage& file) {
  Release();
  if (LoadStraight(file)) return 0;
  DibBitmap bitmap;
  if (bitmap.Load(file, 32) != 0) return 1;
  std::int32_t width = 0;
  std::int32_t height = 0;
  if (bitmap.GetSize(width, height) != 0) return 2;
  if (Allocate(width, height) != 0 || bitmap.Dc() == nullptr) {
    Release();
    return 3;
  }
  // Both are top-down 32-bit pictures with rows of width x 4 bytes.
  MovePixels(GetPixels(), reinterpret_cast<const Pixel32*>(bitmap.Bits()),
             std::size_t(width) * std::size_t(height));
  Pixel32* p = GetPixels();
  for (std::size_t i = 0, n = std::size_t(width) * std::size_t(height); i < n; ++i) {
    p[i] &= 0x00FFFFFFu;
  }
  SetLoaded(true);
  SetColorKeyAt(0, 0);
  return 0;
}

// The picture goes straight from the surface into the file's bytes: the same
// bytes as drawing it into a 24-bit bitmap first, without that extra copy.
std::int32_t SurfaceImpl::Save(std::string fileName, const Rect* rect) const {
  if (GetPixels() == nullptr) return Code(SaveResult::kEmptySurface);
  const Rect r = rect ? *rect : SizeRect();
  if (r.IsEmpty()) return Code(SaveResult::kCannotCreate);
  const Rect inside = ClipToSize(&r);
  const std::int64_t width = std::int64_t{r.right} - r.left;
  const std::int64_t height = std::int64_t{r.bottom} - r.top;
  if (width > std::numeric_limits<std::int32_t>::max() ||
      height > std::numeric_limits<std::int32_t>::max()) {
    return Code(SaveResult::kCannotCreate);
  }
  // Pixels outside the surface are written black.
  auto row = [&](std::int32_t j, std::uint8_t* out) {
    const std::int64_t y = std::int64_t{r.top} + j;
    if (y < inside.top || y >= inside.bottom || inside.IsEmpty()) {
      std::memset(out, 0, static_cast<std::size_t>(3 * width));
      return;
    }
    const std::size_t before = static_cast<std::size_t>(3 * (std::int64_t{inside.left} - r.left));
    std::memset(out, 0, before);
    PackPixelsAsBgr(RowTable()[y] + inside.left, inside.right - inside.left, out + before);
    std::memset(out + before + 3 * std::size_t(inside.right - inside.left), 0,
                static_cast<std::size_t>(3 * (std::int64_t{r.right} - inside.right)));
  };
  return WriteBmp24(fileName, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                    row);
}

}  // namespace dusk
