// The table of picture kinds: for each one its id, name, magic bytes, the
// size its header declares, its decoder and encoder. Sniffing, the declared
// size, the decoding dispatch and the names in reports all read it, so a new
// kind is its own file and one line below.
//
// A kind's id is its place in the list, counted from 1 (0 is no kind), so a
// new kind goes at the end and the ids already reported keep their values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dusk/image/codecs/region.h"

#define DUSK_PICTURE_KINDS(KIND) \
  KIND(Bmp)                      \
  KIND(Jpeg)                     \
  KIND(Png)                      \
  KIND(Gif)                      \
  KIND(KbiRaw)                   \
  KIND(KbiCompressed)            \
  KIND(Plugin)                   \
  KIND(Webp)                     \
  KIND(Avif)                     \
  KIND(Tiff)

namespace dusk {

#define DUSK_KIND_ENUMERATOR(Name) k##Name,
// The kinds' ids (PictureKind in surface/picture_info.h takes the same values).
enum class PictureFormat { kUnknown, DUSK_PICTURE_KINDS(DUSK_KIND_ENUMERATOR) };
#undef DUSK_KIND_ENUMERATOR

namespace platform {
class Picture;  // codecs/picture.h
}

namespace codecs {

// The width and height the header declares; false when it is cut short or
// declares none. Writes the outputs only when it returns true.
using DeclaredSizeFn = bool(const std::uint8_t* data, std::size_t size, std::int64_t* width,
                            std::int64_t* height);
// A short description of the stored form for reports; empty when unknown.
using FormFn = std::string(const std::uint8_t* data, std::size_t size);
// Why a decoder gave what it gave.
enum class DecodeCause {
  kDecoded,   // the picture is whole
  kDamaged,   // not of the kind, or damaged or cut short
  kTooLarge,  // PictureSizeAllowed refuses the declared size; nothing was allocated for it
  kNoMemory,  // the pixels or the decoder's own state could not be had
};
// The region decoders' word for a cause.
constexpr RegionResult RegionResultOf(DecodeCause cause) {
  switch (cause) {
    case DecodeCause::kDecoded:
      return RegionResult::kDecoded;
    case DecodeCause::kTooLarge:
      return RegionResult::kTooLarge;
    case DecodeCause::kNoMemory:
      return RegionResult::kNoMemory;
    case DecodeCause::kDamaged:
      break;
  }
  return RegionResult::kDamaged;
}
// A region decoder's result as the picture loader's cause (kWhole, which
// only a region decoder gives, reads as damaged).
constexpr DecodeCause DecodeCauseOf(RegionResult result) {
  switch (result) {
    case RegionResult::kDecoded:
      return DecodeCause::kDecoded;
    case RegionResult::kTooLarge:
      return DecodeCause::kTooLarge;
    case RegionResult::kNoMemory:
      return DecodeCause::kNoMemory;
    case RegionResult::kDamaged:
    case RegionResult::kWhole:
      break;
  }
  return DecodeCause::kDamaged;
}
// Null for anything it cannot decode completely, with the cause in cause;
// cause is kDecoded when it returns a picture.
using DecodeFn = std::unique_ptr<platform::Picture>(const std::uint8_t* data, std::size_t size,
                                                    DecodeCause& cause);
// Straight-alpha red, green, blue, alpha bytes, top row first, into a file.
using EncodeFn = bool(const std::uint8_t* rgba, std::int32_t width, std::int32_t height,
                      std::vector<std::uint8_t>& file);

// The containers whose brand sniffing checks.
enum class Container {
  kNone,
  kRiff,      // magic "RIFF", then the size; the brand is the form type at bytes 8 to 11
  kIsoMedia,  // no magic: a file-type box ("ftyp" at bytes 4 to 7) whose major or
              // one of whose compatible brands is the brand
};

struct ContainerBrands {
  Container container = Container::kNone;
  std::array<std::string_view, 2> names;  // any one of them
};

struct PictureKindEntry {
  PictureFormat format;
  std::string_view name;  // as reports print it
  // The first bytes of a file of this kind, any one of them; none for a
  // kind told by the file's name (kbi, plug-ins), which sniffing never gives,
  // or by its container's brand alone (an ISO media file).
  std::array<std::string_view, 4> magic;
  // The brand its container must name besides the magic; none for the kinds
  // that are no container.
  ContainerBrands brands;
  bool alpha;  // whether its pictures can carry transparency of their own
  DeclaredSizeFn* declaredSize;
  FormFn* form;  // null: no form to tell
  // The picture loader's decoder; null where another part of the library
  // reads the kind (bitmaps in place, kbi files, plug-ins).
  DecodeFn* decode;
  EncodeFn* encode;  // null: no encoder in this build
  // Decodes only a rectangle of the picture (codecs/region.h); null where
  // the kind is always decoded whole or read by another part of the library.
  DecodeRegionFn* decodeRegion;
  // The region decoder over the whole picture, straight into a caller's
  // buffer (codecs/region.h); null where it cannot stand in for decode.
  DecodeWholeFn* decodeWhole;
};

#define DUSK_KIND_DECLARATION(Name) extern const PictureKindEntry k##Name##Kind;
DUSK_PICTURE_KINDS(DUSK_KIND_DECLARATION)
#undef DUSK_KIND_DECLARATION

// Every kind, in the order of their ids.
std::span<const PictureKindEntry* const> PictureKinds();
// The kind of an id other than kUnknown.
const PictureKindEntry& KindOf(PictureFormat format);
// The first kind whose magic bytes start data; null for none.
const PictureKindEntry* SniffKind(const std::uint8_t* data, std::size_t size);
bool HasMagic(const PictureKindEntry& kind, const std::uint8_t* data, std::size_t size);

}  // namespace codecs
}  // namespace dusk
