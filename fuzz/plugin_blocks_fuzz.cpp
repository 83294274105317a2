// The blocks a plug-in hands back, from arbitrary bytes: the reported width
// and height (16 bits each), the info block's length (16 bits), the info
// block, and the rest as the pixel block. Each block is copied to a heap
// block of exactly its size, so a read past either one is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/plugin_blocks.h"

namespace {

std::uint32_t U16(const std::uint8_t* p) { return p[0] | static_cast<std::uint32_t>(p[1]) << 8; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  const auto width = static_cast<std::int32_t>(U16(data));
  const auto height = static_cast<std::int32_t>(U16(data + 2));
  const std::size_t infoSize = U16(data + 4);
  if (size - 6 < infoSize) return 0;
  std::vector<unsigned char> info(data + 6, data + 6 + infoSize);
  std::vector<unsigned char> pixels(data + 6 + infoSize, data + size);
  dusk::PluginBlocksFit(info.data(), info.size(), pixels.size(), width, height);
  return 0;
}
