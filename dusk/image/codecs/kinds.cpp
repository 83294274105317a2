/*
 * Gathers the kinds' entries into one table and answers from it which kind some bytes are, by
 * magic, container brand or both. Picture::Decode sniffs the data, hands it to the matching
 * entry's decoder and settles the cause and format itself. The PNG and WebP encoder queries go
 * straight to their own entries, where a null function means the build lacks the encoder.
 */
#include "dusk/image/codecs/kinds.h"

#include <cstring>

#include "dusk/image/codecs/picture.h"

namespace dusk {
namespace codecs {
namespace {

#define DUSK_KIND_ADDRESS(Name) &k##Name##Kind,
// Expanded from the same list as PictureFormat, so an entry's index is its id less one; KindOf
// relies on this.
constexpr const PictureKindEntry* kKinds[] = {DUSK_PICTURE_KINDS(DUSK_KIND_ADDRESS)};
#undef DUSK_KIND_ADDRESS

bool Names(const ContainerBrands& brands, const std::uint8_t* at) {
  for (std::string_view name : brands.names) {
    // The size test passes over unused, empty names; the caller must have four readable bytes at
    // at.
    if (name.size() == 4 && std::memcmp(at, name.data(), 4) == 0) return true;
  }
  return false;
}

// A RIFF file's form type follows its magic and size.
bool RiffFormIs(const ContainerBrands& brands, const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kFormAt = 8;
  return size >= kFormAt + 4 && Names(brands, data + kFormAt);
}

// An ISO media file starts with its file-type box, whole: a 32-bit size
// (0: to the end of the file), "ftyp", the major brand, a minor version and
// the compatible brands to the box's end.
bool FileTypeNames(const ContainerBrands& brands, const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kMajorAt = 8, kCompatibleAt = 16;
  if (size < kCompatibleAt || std::memcmp(data + 4, "ftyp", 4) != 0) return false;
  const std::uint32_t declared = std::uint32_t{data[0]} << 24 | std::uint32_t{data[1]} << 16 |
                                 std::uint32_t{data[2]} << 8 | data[3];
  const std::size_t box = declared == 0 ? size : declared;
  // Past this check every read up to box stays inside data, and a box cut short names nothing.
  if (box < kCompatibleAt || box > size) return false;
  if (Names(brands, data + kMajorAt)) return true;
  // The subtraction cannot wrap, since at starts no higher than box and moves only when four bytes
  // remain. A box of 24 is read at 16 and 20; a tail under four bytes is ignored.
  for (std::size_t at = kCompatibleAt; box - at >= 4; at += 4) {
    if (Names(brands, data + at)) return true;
  }
  return false;
}

}  // namespace

std::span<const PictureKindEntry* const> PictureKinds() { return kKinds; }

const PictureKindEntry& KindOf(PictureFormat format) {
  // kUnknown is 0 and would index outside the table, so callers must rule it out first.
  return *kKinds[static_cast<std::size_t>(format) - 1];
}

bool HasMagic(const PictureKindEntry& kind, const std::uint8_t* data, std::size_t size) {
  switch (kind.brands.container) {
    case Container::kNone:
      break;
    case Container::kRiff:
      // A matching form type is not enough: the magic is still compared below.
      if (!RiffFormIs(kind.brands, data, size)) return false;
      break;
    case Container::kIsoMedia:
      return FileTypeNames(kind.brands, data, size);
  }
  for (std::string_view magic : kind.magic) {
    // Unused slots are empty, and comparing zero bytes would match any file.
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
  // Set before sniffing, so an unrecognised file or a kind without a decoder is reported as
  // damaged.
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
  // The encoder is tested first, so a build without one returns false instead of calling through
  // null.
  return HasPngEncoder() && codecs::kPngKind.encode(rgba, width, height, png);
}

}  // namespace platform
}  // namespace dusk
