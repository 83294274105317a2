#include "dusk/image/codecs/kinds.h"

#include <cstring>

#include "dusk/image/codecs/picture.h"

namespace dusk {
namespace codecs {
namespace {

#define DUSK_KIND_ADDRESS(Name) &k##Name##Kind,
constexpr const PictureKindEntry* kKinds[] = {DUSK_PICTURE_KINDS(DUSK_KIND_ADDRESS)};
#undef DUSK_KIND_ADDRESS

}  // namespace

std::span<const PictureKindEntry* const> PictureKinds() { return kKinds; }

const PictureKindEntry& KindOf(PictureFormat format) {
  return *kKinds[static_cast<std::size_t>(format) - 1];
}

bool HasMagic(const PictureKindEntry& kind, const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kRiffFormAt = 8;
  const std::string_view form = kind.riffForm;
  if (!form.empty() && (size < kRiffFormAt + form.size() ||
                        std::memcmp(data + kRiffFormAt, form.data(), form.size()) != 0)) {
    return false;
  }
  for (std::string_view magic : kind.magic) {
    if (!magic.empty() && size >= magic.size() &&
        std::memcmp(data, magic.data(), magic.size()) == 0) {
      return true;
    }
  }
  return false;
}

const PictureKindEntry* SniffKind(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr) return nullptr;
  for (const PictureKindEntry* kind : kKinds) {
    if (HasMagic(*kind, data, size)) return kind;
  }
  return nullptr;
}

}  // namespace codecs

namespace platform {

std::unique_ptr<Picture> Picture::Decode(const std::uint8_t* data, std::size_t size,
                                         codecs::DecodeCause& cause) {
  cause = codecs::DecodeCause::kDamaged;
  const codecs::PictureKindEntry* kind = codecs::SniffKind(data, size);
  if (kind == nullptr || kind->decode == nullptr) return nullptr;
  std::unique_ptr<Picture> picture = kind->decode(data, size, cause);
  if (!picture) {
    // A decoder that forgot to name its cause must not pass for a success.
    if (cause == codecs::DecodeCause::kDecoded) cause = codecs::DecodeCause::kDamaged;
    return nullptr;
  }
  cause = codecs::DecodeCause::kDecoded;
  picture->format_ = kind->format;
  return picture;
}

std::unique_ptr<Picture> Picture::Decode(const std::uint8_t* data, std::size_t size) {
  codecs::DecodeCause cause{};
  return Decode(data, size, cause);
}

bool HasPngEncoder() { return codecs::kPngKind.encode != nullptr; }

bool HasWebpEncoder() { return codecs::kWebpKind.encode != nullptr; }

bool EncodePng(const std::uint8_t* rgba, std::int32_t width, std::int32_t height,
               std::vector<std::uint8_t>& png) {
  return HasPngEncoder() && codecs::kPngKind.encode(rgba, width, height, png);
}

}  // namespace platform
}  // namespace dusk
