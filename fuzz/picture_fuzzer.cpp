// The picture kind on arbitrary bytes: the platform loader directly, then
// through the decoder (load, size, draw). Every picture the loader accepts
// is drawn whole; the limit keeps them small enough for that.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "dusk/file/file.h"
#include "dusk/image/codecs/picture.h"
#include "dusk/image/image.h"
#include "fuzz/fuzz_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dusk;
  static const bool limited = (platform::SetPictureLimit(fuzz::kMaxDrawnPixels), true);
  (void)limited;
  if (size > std::numeric_limits<std::uint32_t>::max()) return 0;
  FileImage file;
  if (file.AttachMemory(data, static_cast<std::uint32_t>(size)) != 0) return 0;
  ImageDecoder decoder;
  if (decoder.LoadPicture(&file) != 0) return 0;
  std::int32_t width = 0, height = 0;
  if (decoder.GetSize(&width, &height) != 0) __builtin_trap();
  if (!platform::PictureSizeAllowed(width, height)) __builtin_trap();
  fuzz::Canvas small(7, 5, 24);
  decoder.Draw(small.dc());
  fuzz::Canvas canvas(width, height, 32);
  decoder.Draw(canvas.dc());
  return 0;
}
