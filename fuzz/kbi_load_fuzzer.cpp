// The kbi loader on any content: it either loads a surface whose size and
// flags agree with the header, or fails with the surface left empty.
#include <cstddef>
#include <climits>
#include <cstdint>
#include <vector>

#include "surface/kbi.h"
#include "surface/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Headers that would allocate a large surface are skipped: they only cost
  // time, and the size checks before any allocation are reached by the others.
  if (size >= dusk::kKbiHeaderSize) {
    const dusk::KbiHeader h = dusk::ReadKbiHeader(data);
    const std::int64_t pixels = std::int64_t{h.width} * h.height;
    if (h.width > 0 && h.height > 0 && pixels > (1 << 18) && pixels <= (INT32_MAX - 7) / 4) return 0;
  }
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
