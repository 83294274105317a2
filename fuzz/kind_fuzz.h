// One picture kind of the table on arbitrary bytes: its header reader, its
// form, its decoder, and its decoder straight into a surface's pixels. A
// refusal names its cause, a decoded picture passes the picture limit, and
// a picture decoded straight gives the decoder's pixels drawn over black.
// Each kind's fuzz target is this with the checks its kind allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dusk/image/codecs/kinds.h"
#include "dusk/image/codecs/picture.h"
#include "fuzz/fuzz_canvas.h"

namespace dusk::fuzz {

struct KindChecks {
  // A decoded picture has the size the header declares (false where the
  // library reads the size its own way, as AVIF's boxes may be read).
  bool declaredSize = true;
  // A size refused is the one the header declares (false where a part of
  // the picture has a limit of its own, as TIFF's tiles).
  bool onlyDeclaredTooLarge = true;
  // The straight decode refuses exactly what the decoder refuses (false
  // where it leaves some pictures to the decoder, as WebP's animations).
  bool wholeAgrees = true;
};

inline Pixel32 OverBlack(const std::uint8_t* s) {
  const std::uint32_t a = s[3];
  const auto blend = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return blend(s[0]) << 16 | blend(s[1]) << 8 | blend(s[2]);
}

inline int FuzzKind(const codecs::PictureKindEntry& kind, const std::uint8_t* data,
                    std::size_t size, KindChecks checks) {
  static const bool limited = (platform::SetPictureLimit(kMaxDrawnPixels), true);
  (void)limited;
  // An exact copy, so that a read past the file is caught.
  const std::vector<std::uint8_t> file(data, data + size);
  std::int64_t width = 0, height = 0;
  const bool declared = kind.declaredSize(file.data(), file.size(), &width, &height);
  static_cast<void>(kind.form(file.data(), file.size()));
  if (kind.decode == nullptr) return 0;
  codecs::DecodeCause cause = codecs::DecodeCause::kDecoded;
  const auto picture = kind.decode(file.data(), file.size(), cause);
  if (!picture && cause == codecs::DecodeCause::kDecoded) __builtin_trap();
  if (checks.onlyDeclaredTooLarge && cause == codecs::DecodeCause::kTooLarge &&
      (!declared || platform::PictureSizeAllowed(width, height))) {
    __builtin_trap();
  }
  if (picture) {
    if (!platform::PictureSizeAllowed(picture->Width(), picture->Height())) __builtin_trap();
    if (checks.declaredSize &&
        (!declared || width != picture->Width() || height != picture->Height())) {
      __builtin_trap();
    }
  }
  std::vector<Pixel32> pixels;
  const codecs::RegionResult result =
      kind.decodeWhole(file.data(), file.size(), [&pixels](std::int32_t w, std::int32_t h) {
        pixels.assign(std::size_t(w) * std::size_t(h), 0xDEADBEEFu);
        return pixels.data();
      });
  const bool whole = result == codecs::RegionResult::kDecoded;
  if (checks.wholeAgrees && whole != (picture != nullptr)) __builtin_trap();
  if (whole) {
    if (!picture || pixels.size() != std::size_t(picture->Width()) * picture->Height()) {
      __builtin_trap();
    }
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      if (pixels[i] != OverBlack(picture->Rgba() + 4 * i)) __builtin_trap();
    }
  }
  return 0;
}

}  // namespace dusk::fuzz
