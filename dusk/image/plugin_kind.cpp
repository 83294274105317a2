// The plug-in kind of ImageDecoder: a picture decoded by the plug-in library
// named after the file's extension, the first of the plug-in folders that
// accepts it.
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "dusk/base/picture_size.h"
#include "dusk/file/file.h"
#include "dusk/file/path_internal.h"
#include "dusk/image/image.h"
#include "dusk/image/plugin_blocks.h"
#include "dusk/image/plugin_calls.h"
#include "dusk/image/plugin_folder_snapshot.h"

namespace dusk {
namespace {

const char* Bytes(const FileImage* file) {
  return reinterpret_cast<const char*>(file->GetContent());
}

std::int32_t Length(const FileImage* file) {
  return static_cast<std::int32_t>(file->GetContentSize());
}

// The plug-in for extension in folder, as NormalizePath gives every name; the
// separator goes in only where the folder's last character is not one.
std::string PluginName(const std::string& folder, const std::string& extension) {
  return NormalizePath(FolderWithSeparator(folder) + "if" + extension + ".spi");
}

// A plug-in library with the entry points the decoder keeps.
struct Plugin {
  platform::Library library;
  DuskGetPictureInfoFn* getPictureInfo = nullptr;
  DuskGetPictureFn* getPicture = nullptr;
};

// The plug-in at name when it loads, has the three exports and accepts the
// file whose first bytes are header; else an empty one, the library dropped
// again with its local handle. Called under PluginCalls().
Plugin OpenPlugin(const std::string& name, const void* header) {
  Plugin plugin;
  plugin.library = platform::Library::Load(name);
  auto* isSupported = plugin.library.Find<DuskIsSupportedFn>("IsSupported");
  plugin.getPictureInfo = plugin.library.Find<DuskGetPictureInfoFn>("GetPictureInfo");
  plugin.getPicture = plugin.library.Find<DuskGetPictureFn>("GetPicture");
  if (isSupported == nullptr || plugin.getPictureInfo == nullptr || plugin.getPicture == nullptr ||
      isSupported(nullptr, header) == 0) {
    return {};
  }
  return plugin;
}

}  // namespace

std::mutex& PluginCalls() {
  static std::mutex calls;
  return calls;
}

std::int32_t ImageDecoder::LoadPlugin(FileImage* file) {
  if (file == nullptr) return 1;
  // The plug-in may read its header bytes from the content, and takes the
  // length as a signed 32-bit count.
  const std::uint32_t size = file->GetContentSize();
  if (file->GetContent() == nullptr || size < DUSK_PLUGIN_HEADER_BYTES ||
      size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
    return 1;
  }
  const PluginFolderSnapshot snapshot;
  std::lock_guard lock(PluginCalls());
  try {
    for (const std::string& folder : snapshot.folders()) {
      Plugin plugin = OpenPlugin(PluginName(folder, file->GetExtension()), file->GetContent());
      if (!plugin.library.IsLoaded()) continue;
      plugin_ = std::move(plugin.library);
      getPictureInfo_ = plugin.getPictureInfo;
      getPicture_ = plugin.getPicture;
      source_ = file;
      return 0;
    }
  } catch (const std::bad_alloc&) {
    // No memory for a name: the folders left are not searched.
  }
  return 1;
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
