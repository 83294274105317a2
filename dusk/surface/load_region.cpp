// Loading only the part of a picture that is shown: the kind's region
// decoder where it has one, else the whole picture cut to the region. The
// results are Load's, so a caller cannot tell the routes apart but by the
// memory they take.
#include <algorithm>

#include "dusk/base/alloc.h"
#include "dusk/file/file.h"
#include "dusk/image/codecs/kinds.h"
#include "dusk/image/codecs/region.h"
#include "dusk/surface/kbi.h"
#include "dusk/surface/surface.h"

namespace dusk {
namespace {

using codecs::RegionResult;

bool IsKbi(const FileImage& file) {
  std::string extension = file.GetExtension();
  ToLowerCase(extension);
  return extension == "kbi";
}

codecs::DecodeRegionFn* RegionDecoderOf(const FileImage& file, bool kbi) {
  if (kbi) return LoadKbiRegion;
  const codecs::PictureKindEntry* kind =
      codecs::SniffKind(file.GetContent(), file.GetContentSize());
  return kind != nullptr ? kind->decodeRegion : nullptr;
}

// Load's code for no memory for the surface: kbi files have none of their own.
constexpr std::int32_t NoSurfaceCode(bool kbi) {
  return kbi ? static_cast<std::int32_t>(KbiResult::kSizeNotAllowed) : 3;
}

// A region that misses the picture loads nothing.
constexpr std::int32_t kNothingShown = 1;

}  // namespace

bool ReadsByRegion(const FileImage& file) { return RegionDecoderOf(file, IsKbi(file)) != nullptr; }

std::int32_t SurfaceImpl::LoadRegion(std::string fileName, const Rect& region, Size* pictureSize) {
  Release();
  FileImage file;
  static_cast<void>(
      file.Read(fileName));  // an unreadable file leaves the image empty; every route refuses it
  return LoadRegion(file, region, pictureSize);
}

// Anything but a decoded region goes the whole way, which gives Load's
// result for the file: a damaged or refused picture may still be taken by
// a plug-in there, and a kbi file's code tells its cause.
std::int32_t SurfaceImpl::LoadRegion(FileImage& file, const Rect& region, Size* pictureSize,
                                     const std::function<void()>& beforeWhole) {
  Release();
  if (pictureSize != nullptr) *pictureSize = Size{};
  const bool kbi = IsKbi(file);
  if (codecs::DecodeRegionFn* decode = RegionDecoderOf(file, kbi)) {
    codecs::RegionPixels pixels;
    if (decode(file.GetContent(), file.GetContentSize(), region, pixels) ==
        RegionResult::kDecoded) {
      return TakeRegion(pixels, kbi, pictureSize);
    }
  }
  if (beforeWhole) beforeWhole();
  const std::int32_t result =
      kbi ? LoadKbiContent(file.GetContent(), file.GetContentSize()) : LoadDecoded(file);
  if (result != 0) return result;
  return CutToRegion(region, kbi, pictureSize);
}

std::int32_t SurfaceImpl::TakeRegion(const codecs::RegionPixels& region, bool kbi,
                                     Size* pictureSize) {
  if (pictureSize != nullptr) *pictureSize = Size{region.pictureWidth, region.pictureHeight};
  const Rect& shown = region.shown;
  if (shown.IsEmpty()) return kNothingShown;
  const std::int32_t width = shown.right - shown.left;
  const std::int32_t height = shown.bottom - shown.top;
  if (Allocate(width, height) != 0) return NoSurfaceCode(kbi);
  MovePixels(GetPixels(), region.pixels.get(), std::size_t(width) * std::size_t(height));
  SetLoaded(true);
  AlphaFlag() = kbi;
  SetColorKeyAt(0, 0);
  return 0;
}

std::int32_t SurfaceImpl::CutToRegion(const Rect& region, bool kbi, Size* pictureSize) {
  const Rect whole = SizeRect();
  if (pictureSize != nullptr) *pictureSize = Size{whole.right, whole.bottom};
  const Rect shown = ClipToSize(&region);
  if (shown == whole) return 0;
  if (shown.IsEmpty()) {
    Release();
    return kNothingShown;
  }
  const std::size_t width = std::size_t(shown.right - shown.left);
  const std::size_t height = std::size_t(shown.bottom - shown.top);
  auto kept = platform::TryAllocArray<Pixel32>(width * height);
  if (!kept) {
    Release();
    return NoSurfaceCode(kbi);
  }
  for (std::size_t y = 0; y < height; ++y) {
    MovePixels(kept.get() + y * width, RowTable()[shown.top + y] + shown.left, width);
  }
  const bool alpha = HasAlpha();
  if (Allocate(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)) != 0) {
    return NoSurfaceCode(kbi);
  }
  MovePixels(GetPixels(), kept.get(), width * height);
  SetLoaded(true);
  AlphaFlag() = alpha;
  SetColorKeyAt(0, 0);
  return 0;
}

}  // namespace dusk
