// The Windows build has no PNG encoder: the system's picture loader only
// reads, and libspng is not built for this target.
#include "dusk/image/codecs/picture.h"

namespace dusk::platform {

bool HasPngEncoder() { return false; }

bool EncodePng(const std::uint8_t*, std::int32_t, std::int32_t, std::vector<std::uint8_t>&) {
  return false;
}

}  // namespace dusk::platform
