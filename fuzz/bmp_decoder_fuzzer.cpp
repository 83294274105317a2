// The BMP kind of the image decoder on arbitrary file bytes: load, size,
// palette, a bitmap of the size it reports (also for sizes no bitmap may
// have, which it must refuse), Copy32 into it, Draw into 32- and 24-bit
// bitmaps of that size.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "dusk/file/file.h"
#include "dusk/image/image.h"
#include "dusk/surface/dib_bitmap.h"
#include "dusk/surface/surface.h"
#include "fuzz/fuzz_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dusk;
  // Pictures past this limit are refused by the kind itself, as in a program
  // that sets it; it keeps every accepted picture quick to draw.
  static const bool limited = (SetPictureLimit(fuzz::kMaxDrawnPixels), true);
  (void)limited;
  if (size > std::numeric_limits<std::uint32_t>::max()) return 0;
  FileImage file;
  if (file.AttachMemory(data, static_cast<std::uint32_t>(size)) != 0) return 0;
  ImageDecoder decoder;
  if (decoder.LoadBmp(&file) != 0) return 0;
  std::int32_t width = -1, height = -1;
  if (decoder.GetSize(&width, &height) != 0) __builtin_trap();
  PaletteEntry palette[256];
  decoder.GetPalette(palette);
  DibBitmap bitmap;
  const bool created = bitmap.Create(width, height, 32) == 0;
  if (created != (width > 0 && height > 0)) __builtin_trap();
  if (!created) return 0;
  decoder.Copy32(reinterpret_cast<Pixel32*>(bitmap.Bits()), width * 4);
  for (std::uint16_t bitCount : {32, 24}) {
    fuzz::Canvas canvas(width, height, bitCount);
    decoder.Draw(canvas.dc());
  }
  return 0;
}
