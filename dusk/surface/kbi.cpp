/*
 * Turns a kbi file into surface pixels and converts its header between bytes and a struct. LoadKbi
 * reads the file and hands its content to LoadKbiContent, which checks the header, allocates,
 * fills the pixels raw or through LZSS, and only then marks the surface loaded. Both begin by
 * releasing the old picture, so a refusal never leaves it behind.
 */
#include "dusk/surface/kbi.h"

#include <cstring>

#include "dusk/base/picture_size.h"
#include "dusk/file/file.h"
#include "dusk/surface/surface.h"

namespace dusk {
namespace {

constexpr std::int32_t Code(KbiResult result) { return static_cast<std::int32_t>(result); }

std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

void PutLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

KbiHeader ReadKbiHeader(const std::uint8_t* bytes) {
  KbiHeader h;
  h.formatTag = Le32(bytes);
  // A stored value with its top bit set becomes a negative side, which the size check refuses.
  h.width = static_cast<std::int32_t>(Le32(bytes + 4));
  h.height = static_cast<std::int32_t>(Le32(bytes + 8));
  h.compression = Le32(bytes + 12);
  h.pixelByteCount = Le32(bytes + 16);
  h.secondSize = Le32(bytes + 20);
  return h;
}

void WriteKbiHeader(const KbiHeader& h, std::uint8_t* bytes) {
  PutLe32(bytes, h.formatTag);
  PutLe32(bytes + 4, static_cast<std::uint32_t>(h.width));
  PutLe32(bytes + 8, static_cast<std::uint32_t>(h.height));
  PutLe32(bytes + 12, h.compression);
  PutLe32(bytes + 16, h.pixelByteCount);
  PutLe32(bytes + 20, h.secondSize);
}

std::int32_t SurfaceImpl::LoadKbiContent(const std::uint8_t* content, std::size_t size) {
  Release();
  if (content == nullptr || size < kKbiHeaderSize) return Code(KbiResult::kShortHeader);
  const KbiHeader header = ReadKbiHeader(content);
  if (!platform::PictureSizeAllowed(header.width, header.height) ||
      Allocate(header.width, header.height) != 0) {
    return Code(KbiResult::kSizeNotAllowed);
  }
  const std::size_t capacity = std::size_t(header.width) * std::size_t(header.height) * 4;
  const std::size_t count = header.pixelByteCount;
  const std::uint8_t* data = content + kKbiHeaderSize;
  const std::size_t available = size - kKbiHeaderSize;
  auto* pixels = reinterpret_cast<std::uint8_t*>(GetPixels());
  // Checked before either branch writes: a 2 x 2 picture holds 16 bytes, so a count of 17 must not
  // reach the copy or the decoder.
  bool ok = count <= capacity;
  if (ok && header.compression == 0) {
    ok = count <= available;
    if (ok) std::memcpy(pixels, data, count);
  } else if (ok) {
    LzssDecoder decoder;
    ok = decoder.Decode(data, available, pixels, static_cast<std::uint32_t>(count)) == 0;
  }
  if (!ok) {
    // The decoder may have filled part of the picture before it failed, so the whole allocation
    // goes.
    Release();
    return Code(KbiResult::kDataMismatch);
  }
  // At 3 x 2 pixels a count of 21 leaves bytes 21 to 23 to clear.
  std::memset(pixels + count, 0, capacity - count);
  SetColorKeyAt(0, 0);
  SetLoaded(true);
  AlphaFlag() = true;
  return Code(KbiResult::kLoaded);
}

std::int32_t SurfaceImpl::LoadKbi(std::string_view fileName) {
  Release();
  FileImage file;
  // A file that cannot be read gives the same code as one shorter than its header.
  if (static_cast<ReadResult>(file.Read(fileName)) != ReadResult::kRead) {
    return Code(KbiResult::kShortHeader);
  }
  return LoadKbiContent(file.GetContent(), file.GetContentSize());
}

}  // namespace dusk
