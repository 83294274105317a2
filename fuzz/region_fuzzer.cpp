// Every region decoder of the table of kinds, and the kbi one, on any file
// and rectangle: the first 8 bytes are the rectangle (left, top, right,
// bottom as signed 16-bit numbers), the rest the file. A decoded region must
// be the wanted rectangle cut to the picture, with pixels exactly when that
// holds some; a refused one must leave the output empty. Where the whole
// picture loads too, the region must be it, cut. A kind's straight whole
// decode may give a picture only where the whole decode gives the same one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dusk/file/file.h"
#include "dusk/image/codecs/kinds.h"
#include "dusk/image/image.h"
#include "dusk/platform/bitmap.h"
#include "dusk/surface/kbi.h"
#include "dusk/surface/surface.h"
#include "fuzz/fuzz_canvas.h"

namespace {

using dusk::Pixel32;
using dusk::Rect;
using dusk::codecs::RegionPixels;
using dusk::codecs::RegionResult;

std::int32_t Signed16(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

void CheckShape(RegionResult result, const RegionPixels& out, const Rect& wanted) {
  if (result != RegionResult::kDecoded) {
    if (out.pixels != nullptr || out.pictureWidth != 0 || out.pictureHeight != 0) __builtin_trap();
    return;
  }
  if (out.pictureWidth < 1 || out.pictureHeight < 1) __builtin_trap();
  const Rect cut{std::max(wanted.left, 0), std::max(wanted.top, 0),
                 std::min(wanted.right, out.pictureWidth),
                 std::min(wanted.bottom, out.pictureHeight)};
  if (cut.IsEmpty() ? !out.shown.IsEmpty() : out.shown != cut) __builtin_trap();
  if ((out.pixels != nullptr) == out.shown.IsEmpty()) __builtin_trap();
}

// The whole picture in words as a loaded surface holds them; empty when it
// does not load.
std::vector<Pixel32> LoadWhole(const std::uint8_t* data, std::size_t size, bool kbi) {
  std::vector<Pixel32> pixels;
  if (kbi) {
    dusk::Surface surface;
    dusk::SurfaceImpl& impl = *surface.GetImpl();
    if (impl.LoadKbiContent(data, size) != 0) return pixels;
    std::int32_t w = 0, h = 0;
    surface.GetSize(w, h);
    for (std::int32_t y = 0; y < h; ++y)
      for (std::int32_t x = 0; x < w; ++x) pixels.push_back(impl.GetPixel(x, y));
    return pixels;
  }
  dusk::FileImage file;
  if (file.AttachMemory(data, static_cast<std::uint32_t>(size)) != 0) return pixels;
  dusk::ImageDecoder decoder;
  std::int32_t w = 0, h = 0;
  if (decoder.Load(&file) != 0 || decoder.GetSize(&w, &h) != 0 || w < 1 || h < 1) return pixels;
  dusk::fuzz::Canvas canvas(w, h, 32);
  const dusk::platform::BitmapView view = dusk::platform::ViewSelectedBitmap(canvas.dc());
  if (view.bits == nullptr) return pixels;
  auto* bits = reinterpret_cast<Pixel32*>(view.bits);
  if (decoder.Copy32(bits, w * 4) != 0 && decoder.Draw(canvas.dc()) != 0) return pixels;
  for (std::int64_t i = 0; i < std::int64_t{w} * h; ++i) pixels.push_back(bits[i] & 0x00FFFFFFu);
  return pixels;
}

void CheckAgainstWhole(const RegionPixels& out, const std::vector<Pixel32>& whole) {
  if (out.pixels == nullptr || whole.empty()) return;
  if (whole.size() != std::size_t(out.pictureWidth) * std::size_t(out.pictureHeight)) {
    __builtin_trap();
  }
  const Rect& s = out.shown;
  const Pixel32* p = out.pixels.get();
  for (std::int32_t y = s.top; y < s.bottom; ++y) {
    for (std::int32_t x = s.left; x < s.right; ++x) {
      if (*p++ != whole[std::size_t(y) * out.pictureWidth + x]) __builtin_trap();
    }
  }
}

void Run(RegionResult (*decode)(const std::uint8_t*, std::size_t, const Rect&, RegionPixels&),
         const std::vector<std::uint8_t>& file, const Rect& wanted, bool kbi) {
  RegionPixels out;
  out.pictureWidth = -1;  // every result must overwrite it
  const RegionResult result = decode(file.data(), file.size(), wanted, out);
  CheckShape(result, out, wanted);
  if (result == RegionResult::kDecoded) {
    CheckAgainstWhole(out, LoadWhole(file.data(), file.size(), kbi));
  }
}

// The straight whole decode may give a picture only where the whole decode
// gives the same one.
void RunWhole(dusk::codecs::DecodeWholeFn* decode, const std::vector<std::uint8_t>& file) {
  std::vector<Pixel32> pixels;
  const RegionResult result =
      decode(file.data(), file.size(), [&pixels](std::int32_t w, std::int32_t h) {
        pixels.assign(std::size_t(w) * std::size_t(h), 0xDEADBEEFu);
        return pixels.data();
      });
  if (result == RegionResult::kDecoded && pixels != LoadWhole(file.data(), file.size(), false)) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Pictures past this limit are refused, as in a program that sets it; it
  // keeps every picture quick to decode whole.
  static const bool limited = (dusk::SetPictureLimit(1 << 18), true);
  (void)limited;
  constexpr std::size_t kRectBytes = 8;
  if (size < kRectBytes || size - kRectBytes > 0xFFFFFFFFu) return 0;
  const Rect wanted{Signed16(data), Signed16(data + 2), Signed16(data + 4), Signed16(data + 6)};
  // An exact copy, so that a read past the file is caught.
  const std::vector<std::uint8_t> file(data + kRectBytes, data + size);
  for (const dusk::codecs::PictureKindEntry* kind : dusk::codecs::PictureKinds()) {
    if (kind->decodeRegion != nullptr) Run(kind->decodeRegion, file, wanted, false);
    if (kind->decodeWhole != nullptr) RunWhole(kind->decodeWhole, file);
  }
  Run(dusk::LoadKbiRegion, file, wanted, true);
  return 0;
}
