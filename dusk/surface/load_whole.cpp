// Load of a picture whose kind can decode it whole straight into the
// surface's pixels: the surface's buffer is the only copy of the picture.
// Any other result leaves the surface empty for Load's usual route, which
// gives that file's result as it always has.
#include "dusk/file/file.h"
#include "dusk/image/codecs/kinds.h"
#include "dusk/image/codecs/region.h"
#include "dusk/surface/surface.h"

namespace dusk {

bool SurfaceImpl::LoadStraight(const FileImage& file) {
  const codecs::PictureKindEntry* kind =
      codecs::SniffKind(file.GetContent(), file.GetContentSize());
  if (kind == nullptr || kind->decodeWhole == nullptr) return false;
  const codecs::PictureTarget target = [this](std::int32_t width, std::int32_t height) {
    return Allocate(width, height) == 0 ? GetPixels() : nullptr;
  };
  if (kind->decodeWhole(file.GetContent(), file.GetContentSize(), target) !=
      codecs::RegionResult::kDecoded) {
    Release();
    return false;
  }
  SetLoaded(true);
  SetColorKeyAt(0, 0);
  return true;
}

}  // namespace dusk
