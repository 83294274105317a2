// Loading a picture with its own transparency, for users of the alpha blits.
#include "dusk/file/file.h"
#include "dusk/image/image.h"
#include "dusk/surface/dib_bitmap.h"
#include "dusk/surface/surface.h"

namespace dusk {

std::int32_t SurfaceImpl::LoadWithAlpha(std::string_view fileName) {
  Release();
  std::string extension = GetExtension(fileName);
  ToLowerCase(extension);
  if (extension == "kbi") return LoadKbi(fileName);

  // The file outlives the decoder, which reads its bytes in place.
  FileImage file;
  file.Read(fileName);
  std::unique_ptr<ImageDecoder> decoder = CreateDecoder();
  if (!decoder || decoder->Load(&file) != 0) return 1;
  std::int32_t width = 0;
  std::int32_t height = 0;
  if (decoder->GetSize(&width, &height) != 0) return 2;
  DibBitmap bitmap;
  if (bitmap.Create(width, height, 32) != 0) return 1;
  auto* bits = reinterpret_cast<Pixel32*>(bitmap.Bits());
  if (decoder->Copy32(bits, width * 4) != 0 && decoder->Draw(bitmap.Dc()) != 0) return 1;
  if (Allocate(width, height) != 0) return 3;

  const std::size_t count = std::size_t(width) * std::size_t(height);
  Pixel32* p = GetPixels();
  MovePixels(p, bits, count);
  if (decoder->ApplyAlpha(p, width * 4) != 0) {
    for (std::size_t i = 0; i < count; ++i) p[i] |= 0xFF000000u;
  }
  bool translucent = false;
  for (std::size_t i = 0; i < count && !translucent; ++i) translucent = p[i] < 0xFF000000u;
  AlphaFlag() = translucent;
  SetLoaded(true);
  SetColorKeyAt(0, 0);
  return 0;
}

std::int32_t Surface::LoadWithAlpha(std::string_view fileName) {
  return impl_ ? impl_->LoadWithAlpha(fileName) : 1;
}

}  // namespace dusk
