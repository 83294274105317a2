// The picture kind: the files of the kinds with a decoder (codecs/kinds.h:
// JPEG, PNG, GIF and WebP) through the picture loader. Sizes pass through
// HIMETRIC units and the screen's resolution, as the platform's picture
// objects measure themselves.
#include "dusk/base/muldiv.h"
#include "dusk/file/file.h"
#include "dusk/image/codecs/picture.h"
#include "dusk/image/image.h"

namespace dusk {
namespace {

constexpr std::int32_t kHimetricPerInch = 2540;

}  // namespace

std::int32_t ImageDecoder::LoadPicture(FileImage* file) {
  pictureCause_ = codecs::DecodeCause::kDamaged;
  if (file == nullptr || file->GetContent() == nullptr) {
    Release();
    return 1;
  }
  codecs::DecodeCause cause{};
  picture_ = platform::Picture::Decode(file->GetContent(), file->GetContentSize(), cause);
  pictureCause_ = cause;
  if (!picture_) {
    Release();
    return 2;
  }
  return 0;
}

std::int32_t ImageDecoder::GetPictureSize(std::int32_t* width, std::int32_t* height) const {
  *width = picture_->HimetricWidth();
  *height = picture_->HimetricHeight();
  platform::UniqueScreenDc screen(platform::GetScreenDc());
  *width = platform::MulDiv(*width, platform::GetDeviceCaps(screen.get(), platform::kLogPixelsX),
                            kHimetricPerInch);
  *height = platform::MulDiv(*height, platform::GetDeviceCaps(screen.get(), platform::kLogPixelsY),
                             kHimetricPerInch);
  return 0;
}

std::int32_t ImageDecoder::DrawPicture(platform::DeviceContext* dc) {
  std::int32_t width = 0, height = 0;
  GetSize(&width, &height);
  return picture_->Render(dc, 0, 0, width, height) ? 0 : 1;
}

}  // namespace dusk
