// JPEG through the TurboJPEG interface of libjpeg-turbo.
#include <turbojpeg.h>

#include <limits>

#include "dusk/image/codecs/picture_codecs.h"

namespace dusk::platform {
namespace {

struct HandleClose {
  void operator()(void* handle) const { tjDestroy(handle); }
};

}  // namespace

std::unique_ptr<Picture> DecodeJpeg(const std::uint8_t* data, std::size_t size) {
  if (size > std::numeric_limits<unsigned long>::max()) return nullptr;
  std::unique_ptr<void, HandleClose> handle(tjInitDecompress());
  if (!handle) return nullptr;
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(handle.get(), data, static_cast<unsigned long>(size), &width, &height,
                          &subsampling, &colorspace) != 0) {
    return nullptr;
  }
  std::unique_ptr<Picture> picture = NewPicture(width, height);
  if (!picture) return nullptr;
  // A warning means damaged or truncated data: the picture would be partly
  // invented. Progressive files with absurd scan counts are refused too.
  const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
  if (tjDecompress2(handle.get(), data, static_cast<unsigned long>(size), MutableRgba(*picture),
                    width, width * 4, height, TJPF_RGBA, flags) != 0) {
    return nullptr;
  }
  return picture;
}

}  // namespace dusk::platform
