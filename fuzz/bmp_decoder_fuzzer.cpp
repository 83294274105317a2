// The BMP kind of the image decoder on arbitrary file bytes: load, size,
// palette, Copy32 into exactly the pixels it reports, Draw into 32- and
// 24-bit bitmaps of that size.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "file/file.h"
#include "fuzz/fuzz_canvas.h"
#include "image/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dusk;
  if (size > std::numeric_limits<std::uint32_t>::max()) return 0;
  FileImage file;
  file.AttachMemory(data, static_cast<std::uint32_t>(size));
  ImageDecoder decoder;
  if (decoder.LoadBmp(&file) != 0) return 0;
  std::int32_t width = -1, height = -1;
  if (decoder.GetSize(&width, &height) != 0) __builtin_trap();
  PaletteEntry palette[256];
  decoder.GetPalette(palette);
  if (width <= 0 || height <= 0 || std::int64_t{width} * height > fuzz::kMaxDrawnPixels) return 0;
  std::vector<Pixel32> pixels(static_cast<std::size_t>(width) * height);
  decoder.Copy32(pixels.data(), width * 4);
  for (std::uint16_t bitCount : {32, 24}) {
    fuzz::Canvas canvas(width, height, bitCount);
    decoder.Draw(canvas.dc());
  }
  return 0;
}
