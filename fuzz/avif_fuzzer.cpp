// The AVIF kind on arbitrary bytes: its box reader (the declared size), its
// form, its decoder, and its decoder straight into a surface's pixels. A
// decoded picture passes the picture limit, and the picture decoded
// straight is the decoder's drawn over black.
#include <cstddef>
#include <cstdint>

#include "fuzz/kind_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return dusk::fuzz::FuzzKind(
      dusk::codecs::kAvifKind, data, size,
      {.declaredSize = false, .onlyDeclaredTooLarge = false, .wholeAgrees = true});
}
