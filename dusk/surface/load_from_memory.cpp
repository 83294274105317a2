// Loading from bytes in memory: a FileImage over the caller's bytes, as Read
// would give it for a file of them, goes down the routes of Load and
// LoadWithAlpha, so every kind and every failure gives the file's result.
#include "dusk/file/file.h"
#include "dusk/surface/surface.h"

namespace dusk {

std::int32_t SurfaceImpl::LoadFromMemory(std::span<const std::byte> bytes, std::string_view name) {
  Release();
  // The image outlives the decoder, which reads its bytes in place.
  FileImage file;
  const auto read = static_cast<ReadResult>(file.ReadMemory(bytes.data(), bytes.size(), name));
  std::string extension = GetExtension(name);
  ToLowerCase(extension);
  if (extension == "kbi") {
    if (read != ReadResult::kRead) return static_cast<std::int32_t>(KbiResult::kShortHeader);
    return LoadKbiContent(file.GetContent(), file.GetContentSize());
  }
  // A refused read leaves the image empty, which the decoders refuse as
  // they refuse an unreadable file.
  return LoadDecoded(file);
}

std::int32_t SurfaceImpl::LoadWithAlphaFromMemory(std::span<const std::byte> bytes,
                                                  std::string_view name) {
  Release();
  FileImage file;
  const std::int32_t read = file.ReadMemory(bytes.data(), bytes.size(), name);
  return LoadWithAlphaRead(file, read);
}

std::int32_t Surface::LoadFromMemory(std::span<const std::byte> bytes, std::string_view name) {
  return impl_ ? impl_->LoadFromMemory(bytes, name) : 1;
}

std::int32_t Surface::LoadWithAlphaFromMemory(std::span<const std::byte> bytes,
                                              std::string_view name) {
  return impl_ ? impl_->LoadWithAlphaFromMemory(bytes, name)
               : static_cast<std::int32_t>(LoadFailure::kNoMemory);
}

}  // namespace dusk
