// The blocks a plug-in hands back, from arbitrary bytes: the reported width
// and height (16 bits each), the info block's length (16 bits), the info
// block, and the rest as the pixel block. Each block is copied to a heap
// block of exactly its size, so a read past either one is caught, and
// pictures small enough are drawn as the decoder draws them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dusk/image/plugin_blocks.h"
#include "dusk/platform/bitmap.h"

namespace {

std::uint32_t U16(const std::uint8_t* p) { return p[0] | static_cast<std::uint32_t>(p[1]) << 8; }

constexpr std::int64_t kMaxDrawnPixels = 1 << 16;

void Draw(std::int32_t width, std::int32_t height, const std::vector<unsigned char>& info,
          const std::vector<unsigned char>& pixels) {
  using namespace dusk::platform;
  BitmapInfoHeader header;
  header.width = width;
  header.height = -height;
  header.bitCount = 32;
  UniqueScreenDc screen(GetScreenDc());
  void* bits = nullptr;
  UniqueBitmap bitmap(CreateDibSection(screen.get(), header, kDibRgbColors, &bits));
  UniqueDc dc(CreateCompatibleDc(nullptr));
  if (bitmap == nullptr || dc == nullptr) return;
  SelectObject(dc.get(), bitmap.get());
  dusk::DrawPluginPicture(dc.get(), width, height, info.data(), info.size(), pixels.data(),
                          pixels.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  const auto width = static_cast<std::int32_t>(U16(data));
  const auto height = static_cast<std::int32_t>(U16(data + 2));
  const std::size_t infoSize = U16(data + 4);
  if (size - 6 < infoSize) return 0;
  const std::vector<unsigned char> info(data + 6, data + 6 + infoSize);
  const std::vector<unsigned char> pixels(data + 6 + infoSize, data + size);
  const bool fits = dusk::PluginBlocksFit(info.data(), info.size(), pixels.size(), width, height);
  if (fits && std::int64_t{width} * height <= kMaxDrawnPixels) Draw(width, height, info, pixels);
  return 0;
}
