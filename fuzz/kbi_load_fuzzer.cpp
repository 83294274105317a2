// The kbi loader on any content: it either loads a surface whose size and
// flags agree with the header, or fails with the surface left empty.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dusk/surface/kbi.h"
#include "dusk/surface/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Headers past this limit are refused by the loader, as in a program that
  // sets it; every picture below it is loaded, at a cost of at most 1 MiB.
  static const bool limited = (dusk::SetPictureLimit(1 << 18), true);
  (void)limited;
  // An exact copy, so that a read past the content is caught.
  const std::vector<std::uint8_t> content(data, data + size);
  dusk::Surface surface;
  dusk::SurfaceImpl& impl = *surface.GetImpl();
  const std::int32_t result = impl.LoadKbiContent(content.data(), content.size());
  std::int32_t width = 0;
  std::int32_t height = 0;
  surface.GetSize(width, height);
  if (result != 0) {
    if (result < 1 || result > 3 || width != 0 || height != 0 || surface.IsLoaded()) {
      __builtin_trap();
    }
    return 0;
  }
  const dusk::KbiHeader header = dusk::ReadKbiHeader(content.data());
  if (width != header.width || height != header.height || !surface.HasAlpha()) __builtin_trap();
  // Every pixel was written: touch them all so that an unwritten one shows
  // under MemorySanitizer and a short block under AddressSanitizer.
  std::uint32_t sum = 0;
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) sum += impl.GetPixel(x, y);
  if (impl.GetColorKey() != (impl.GetPixel(0, 0) & 0xFFFFFFu)) __builtin_trap();
  return static_cast<int>(sum & 0);
}
