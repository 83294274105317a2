// The declared picture sizes on any bytes, as a kbi file and as any other:
// the header reader stays within the bytes, and the cost stays bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dusk/batch/picture_cost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly size bytes, so the sanitizer sees any read past them.
  const std::vector<std::uint8_t> bytes(data, data + size);
  for (bool kbi : {false, true}) {
    const dusk::DeclaredSize declared = dusk::DeclaredPictureSize(bytes.data(), bytes.size(), kbi);
    if (dusk::PictureCost(declared, kbi) > (std::uint64_t{3} << 31)) std::abort();
  }
  return 0;
}
