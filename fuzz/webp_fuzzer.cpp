// The WebP kind on arbitrary bytes: its header reader, its form, its
// decoder, and its decoder straight into a surface's pixels. A decoded
// picture has the size the header declares and passes the picture limit;
// a still picture decoded straight gives the decoder's pixels drawn over
// black.
#include <cstddef>
#include <cstdint>

#include "fuzz/kind_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return dusk::fuzz::FuzzKind(
      dusk::codecs::kWebpKind, data, size,
      {.declaredSize = true, .onlyDeclaredTooLarge = true, .wholeAgrees = false});
}
