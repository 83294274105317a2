// The decoder as a whole: the order in which the kinds are tried, the
// dispatch of GetSize and Draw to the active kind, release, and the factory.
#include <mutex>

#include "dusk/base/alloc.h"
#include "dusk/file/file.h"
#include "dusk/image/codecs/picture.h"
#include "dusk/image/image.h"
#include "dusk/image/plugin_calls.h"

namespace dusk {

ImageDecoder::ImageDecoder() = default;

ImageDecoder::~ImageDecoder() { Release(); }

std::int32_t ImageDecoder::Load(FileImage* file) {
  if (LoadBmp(file) == 0) return 0;
  if (LoadPicture(file) == 0) return 0;
  return LoadPlugin(file) == 0 ? 0 : 1;
}

// The active kind is the first of BMP, picture and plug-in whose state is set.
std::int32_t ImageDecoder::GetSize(std::int32_t* width, std::int32_t* height) {
  if (width == nullptr || height == nullptr) return 1;
  if (infoHeader_ != nullptr) return GetBmpSize(width, height);
  if (picture_) return GetPictureSize(width, height);
  if (plugin_.IsLoaded()) return GetPluginSize(width, height);
  return 1;
}

std::int32_t ImageDecoder::Draw(platform::DeviceContext* dc) {
  if (infoHeader_ != nullptr) return DrawBmp(dc);
  if (picture_) return DrawPicture(dc);
  if (plugin_.IsLoaded()) return DrawPlugin(dc);
  return 1;
}

std::int32_t ImageDecoder::Release() {
  fileBytes_ = nullptr;
  infoHeader_ = nullptr;
  pixelBits_ = nullptr;
  infoSize_ = 0;
  pixelSize_ = 0;
  if (picture_) {
    picture_.reset();
    return 0;
  }
  if (plugin_.IsLoaded()) {
    std::lock_guard lock(PluginCalls());
    plugin_.Unload();
  }
  FreePluginBuffers();
  return 0;
}

namespace {

class DefaultDecoderFactory final : public ImageDecoderFactory {
 public:
  std::unique_ptr<ImageDecoder> CreateDecoder() override {
    return platform::TryMake<ImageDecoder>();
  }
};

DecoderFactoryHolder holder;

}  // namespace

DecoderFactoryHolder::DecoderFactoryHolder()
    : factory_(platform::TryMake<DefaultDecoderFactory>()) {}

DecoderFactoryHolder::~DecoderFactoryHolder() = default;

DecoderFactoryHolder& GetDecoderFactoryHolder() { return holder; }

std::unique_ptr<ImageDecoder> CreateDecoder() {
  ImageDecoderFactory* factory = holder.GetFactory();
  return factory != nullptr ? factory->CreateDecoder() : nullptr;
}

}  // namespace dusk
