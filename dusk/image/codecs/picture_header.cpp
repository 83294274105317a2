/*
 * Reads a picture's declared size through its kind's own reader.
 */
#include "dusk/image/codecs/picture_header.h"

#include "dusk/image/codecs/kinds.h"

namespace dusk::platform {

bool PictureHeaderSize(const std::uint8_t* data, std::size_t size, std::int64_t* width,
                       std::int64_t* height) {
  const codecs::PictureKindEntry* kind = codecs::SniffKind(data, size);
  // The checks run left to right, so a null reader is not called.
  return kind != nullptr && kind->decode != nullptr && kind->declaredSize != nullptr &&
         kind->declaredSize(data, size, width, height);
}

}  // namespace dusk::platform
