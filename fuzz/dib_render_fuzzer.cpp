// The DIB renderer on an arbitrary information header and pixel data: the
// first two bytes split the input, the next ones place the picture on a small
// canvas.
#include <cstddef>
#include <cstdint>

#include "dusk/image/dib_render.h"
#include "dusk/platform/bitmap.h"
#include "fuzz/fuzz_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dusk;
  constexpr std::size_t kParams = 7;
  if (size < kParams) return 0;
  const std::size_t wanted = data[0] | (std::size_t{data[1]} << 8);
  const std::size_t infoSize = wanted < size - kParams ? wanted : size - kParams;
  const std::int32_t xDest = static_cast<std::int8_t>(data[2]) / 16;
  const std::int32_t yDest = static_cast<std::int8_t>(data[3]) / 16;
  const std::int32_t startScan = data[4] % 4;
  const std::int32_t numScans = data[5];
  const std::uint16_t bitCount = (data[6] & 1) ? 24 : 32;
  const std::uint8_t* info = data + kParams;
  const std::uint8_t* bits = info + infoSize;
  const std::size_t bitsSize = size - kParams - infoSize;
  fuzz::Canvas canvas(13, 11, bitCount);
  platform::SetDiBitsToDevice(canvas.dc(), xDest, yDest, 16, 16, 0, 0, startScan, numScans, bits,
                              bitsSize, info, infoSize, platform::kDibRgbColors);
  return 0;
}
