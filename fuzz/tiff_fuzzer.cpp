// The TIFF kind on arbitrary bytes: its header reader, its form, its
// decoder, and its decoder straight into a surface's pixels. A decoded
// picture has the size the header declares and passes the picture limit;
// decoded straight it gives the decoder's pixels drawn over black.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dusk/image/codecs/kinds.h"
#include "dusk/image/codecs/picture.h"
#include "fuzz/fuzz_canvas.h"

namespace {

using dusk::Pixel32;
using dusk::codecs::kTiffKind;
using dusk::codecs::RegionResult;

Pixel32 OverBlack(const std::uint8_t* s) {
  const std::uint32_t a = s[3];
  const auto blend = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return blend(s[0]) << 16 | blend(s[1]) << 8 | blend(s[2]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool limited = (dusk::platform::SetPictureLimit(dusk::fuzz::kMaxDrawnPixels), true);
  (void)limited;
  // An exact copy, so that a read past the file is caught.
  const std::vector<std::uint8_t> file(data, data + size);
  std::int64_t width = 0, height = 0;
  const bool declared = kTiffKind.declaredSize(file.data(), file.size(), &width, &height);
  static_cast<void>(kTiffKind.form(file.data(), file.size()));
  if (kTiffKind.decode == nullptr) return 0;
  dusk::codecs::DecodeCause cause = dusk::codecs::DecodeCause::kDecoded;
  const auto picture = kTiffKind.decode(file.data(), file.size(), cause);
  // A refusal names its cause.
  if (!picture && cause == dusk::codecs::DecodeCause::kDecoded) __builtin_trap();
  if (picture) {
    if (!dusk::platform::PictureSizeAllowed(picture->Width(), picture->Height())) __builtin_trap();
    if (!declared || width != picture->Width() || height != picture->Height()) __builtin_trap();
  }
  std::vector<Pixel32> pixels;
  const RegionResult result =
      kTiffKind.decodeWhole(file.data(), file.size(), [&pixels](std::int32_t w, std::int32_t h) {
        pixels.assign(std::size_t(w) * std::size_t(h), 0xDEADBEEFu);
        return pixels.data();
      });
  if ((result == RegionResult::kDecoded) != (picture != nullptr)) __builtin_trap();
  if (result == RegionResult::kDecoded) {
    if (pixels.size() != std::size_t(picture->Width()) * picture->Height()) __builtin_trap();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      if (pixels[i] != OverBlack(picture->Rgba() + 4 * i)) __builtin_trap();
    }
  }
  return 0;
}
