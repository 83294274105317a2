// The plug-in kind of ImageDecoder: a picture decoded by the plug-in library
// named after the file's extension.
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>

#include "dusk/base/picture_size.h"
#include "dusk/file/file.h"
#include "dusk/image/image.h"
#include "dusk/image/plugin_blocks.h"
#include "dusk/image/plugin_calls.h"

namespace dusk {
namespace {

const char* Bytes(const FileImage* file) {
  return reinterpret_cast<const char*>(file->GetContent());
}

std::int32_t Length(const FileImage* file) {
  return static_cast<std::int32_t>(file->GetContentSize());
}

}  // namespace

std::mutex& PluginCalls() {
  static std::mutex calls;
  return calls;
}

std::int32_t ImageDecoder::LoadPlugin(FileImage* file) {
  if (file == nullptr) return 1;
  std::lock_guard lock(PluginCalls());
  // Every failure below drops the library with this local handle: a decoder
  // that did not take the file holds nothing.
  platform::Library library =
      platform::Library::Load(NormalizePath("spi/if" + file->GetExtension() + ".spi"));
  auto* isSupported = library.Find<DuskIsSupportedFn>("IsSupported");
  auto* getPictureInfo = library.Find<DuskGetPictureInfoFn>("GetPictureInfo");
  auto* getPicture = library.Find<DuskGetPictureFn>("GetPicture");
  if (isSupported == nullptr || getPictureInfo == nullptr || getPicture == nullptr) return 1;
  // The plug-in may read its header bytes from the content, and takes the
  // length as a signed 32-bit count.
  const std::uint32_t size = file->GetContentSize();
  if (file->GetContent() == nullptr || size < DUSK_PLUGIN_HEADER_BYTES ||
      size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
    return 1;
  }
  if (isSupported(nullptr, file->GetContent()) == 0) return 1;
  plugin_ = std::move(library);
  getPictureInfo_ = getPictureInfo;
  getPicture_ = getPicture;
  source_ = file;
  return 0;
}

// The size is decoded again from the file on every call. A plug-in that
// fails here, or reports a size no picture may have, gives the picture no
// size, so it cannot be loaded.
std::int32_t ImageDecoder::GetPluginSize(std::int32_t* width, std::int32_t* height) const {
  DuskPluginPictureInfo info{};
  std::lock_guard lock(PluginCalls());
  const std::int32_t result =
      getPictureInfo_(Bytes(source_), Length(source_), DUSK_PLUGIN_IN_MEMORY, &info);
  platform::LibraryBlock text(info.text_info);
  if (result != 0 || !platform::PictureSizeAllowed(info.width, info.height)) return 1;
  *width = info.width;
  *height = info.height;
  return 0;
}

// Draws at the size GetPictureInfo reported; the blocks GetPicture returns
// must describe a picture of exactly that size. Any failure ends the
// plug-in kind: the decoder is empty afterwards.
std::int32_t ImageDecoder::DrawPlugin(platform::DeviceContext* dc) {
  std::int32_t width = 0;
  std::int32_t height = 0;
  if (GetSize(&width, &height) != 0) {
    Release();
    return 1;
  }
  FreePluginBuffers();
  std::int32_t result = 0;
  {
    std::lock_guard lock(PluginCalls());
    result = getPicture_(Bytes(source_), Length(source_), DUSK_PLUGIN_IN_MEMORY,
                         pluginInfo_.Receive(), pluginPixels_.Receive(), nullptr, 0);
  }
  if (result != 0) {
    Release();
    return 1;
  }
  const unsigned char* info = pluginInfo_.Lock();
  const unsigned char* pixels = pluginPixels_.Lock();
  const std::int32_t lines =
      DrawPluginPicture(dc, width, height, info, pluginInfo_.Size(), pixels, pluginPixels_.Size());
  pluginPixels_.Unlock();
  pluginInfo_.Unlock();
  if (lines == 0) {
    Release();
    return 1;
  }
  FreePluginBuffers();
  return 0;
}

void ImageDecoder::FreePluginBuffers() {
  pluginPixels_.Free();
  pluginInfo_.Free();
}

}  // namespace dusk
