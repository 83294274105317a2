// Recognising a picture file by its first bytes and reading the size its
// header declares, without decoding it: the kind's own readers from the
// table (codecs/kinds.h). Every read is bounded by size.
#include "dusk/image/codecs/kinds.h"
#include "dusk/image/image.h"

namespace dusk {

PictureSniff SniffPicture(const std::uint8_t* data, std::size_t size) {
  PictureSniff out;
  const codecs::PictureKindEntry* kind = codecs::SniffKind(data, size);
  if (kind == nullptr) return out;
  out.format = kind->format;
  if (kind->declaredSize != nullptr) kind->declaredSize(data, size, &out.width, &out.height);
  if (kind->form != nullptr) out.form = kind->form(data, size);
  return out;
}

}  // namespace dusk
