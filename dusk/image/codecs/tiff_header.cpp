#include "dusk/image/codecs/tiff_header.h"

#include <array>

namespace dusk::codecs::tiff {
namespace {

// Where the first directory is and how its fields are laid out.
struct Layout {
  bool bigEndian;
  bool big;  // BigTIFF: 8-byte counts and offsets
  std::uint64_t directory;
};

std::uint64_t Read(const std::uint8_t* p, int bytes, bool bigEndian) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) {
    const std::uint64_t byte = p[bigEndian ? i : bytes - 1 - i];
    v = v << 8 | byte;
  }
  return v;
}

std::optional<Layout> ReadLayout(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size < 8 || data[0] != data[1] || (data[0] != 'I' && data[0] != 'M')) {
    return std::nullopt;
  }
  const bool bigEndian = data[0] == 'M';
  const std::uint64_t version = Read(data + 2, 2, bigEndian);
  if (version == 42) return Layout{bigEndian, false, Read(data + 4, 4, bigEndian)};
  // BigTIFF: the size of an offset (8), a zero, then the offset.
  if (version != 43 || size < 16 || Read(data + 4, 2, bigEndian) != 8 ||
      Read(data + 6, 2, bigEndian) != 0) {
    return std::nullopt;
  }
  return Layout{bigEndian, true, Read(data + 8, 8, bigEndian)};
}

// The bytes a value of an integer type takes; 0 for the other types.
int TypeBytes(std::uint64_t type) {
  switch (type) {
    case 1:  // BYTE
      return 1;
    case 3:  // SHORT
      return 2;
    case 4:  // LONG
      return 4;
    case 16:  // LONG8
      return 8;
    default:
      return 0;
  }
}

// The first value of one entry: in the entry itself when all its values fit
// there, else at the offset it holds.
std::optional<std::uint64_t> EntryValue(const std::uint8_t* data, std::size_t size,
                                        const Layout& layout, std::uint64_t at) {
  const int word = layout.big ? 8 : 4;
  const int bytes = TypeBytes(Read(data + at + 2, 2, layout.bigEndian));
  const std::uint64_t count = Read(data + at + 4, word, layout.bigEndian);
  if (bytes == 0 || count == 0) return std::nullopt;
  std::uint64_t value = at + 4 + word;
  if (count > static_cast<std::uint64_t>(word / bytes)) {
    value = Read(data + value, word, layout.bigEndian);
    if (value > size || size - value < static_cast<std::uint64_t>(bytes)) return std::nullopt;
  }
  return Read(data + value, bytes, layout.bigEndian);
}

}  // namespace

std::optional<std::uint64_t> FirstValue(const std::uint8_t* data, std::size_t size, Tag tag) {
  const std::optional<Layout> layout = ReadLayout(data, size);
  if (!layout) return std::nullopt;
  const std::uint64_t countBytes = layout->big ? 8 : 2;
  const std::uint64_t entryBytes = layout->big ? 20 : 12;
  const std::uint64_t at = layout->directory;
  if (at > size || size - at < countBytes) return std::nullopt;
  const std::uint64_t count = Read(data + at, static_cast<int>(countBytes), layout->bigEndian);
  // Only the entries that lie whole inside the file are looked at.
  const std::uint64_t fit = (size - at - countBytes) / entryBytes;
  for (std::uint64_t i = 0; i < count && i < fit; ++i) {
    const std::uint64_t entry = at + countBytes + i * entryBytes;
    if (Read(data + entry, 2, layout->bigEndian) == tag) {
      return EntryValue(data, size, *layout, entry);
    }
  }
  return std::nullopt;
}

bool DeclaredSize(const std::uint8_t* data, std::size_t size, std::int64_t* width,
                  std::int64_t* height) {
  const std::optional<std::uint64_t> w = FirstValue(data, size, kImageWidth);
  const std::optional<std::uint64_t> h = FirstValue(data, size, kImageLength);
  // Beyond 2^32 is no size libtiff reads (its fields are 32-bit).
  constexpr std::uint64_t kLargest = 0xFFFFFFFFu;
  if (!w || !h || *w > kLargest || *h > kLargest) return false;
  *width = static_cast<std::int64_t>(*w);
  *height = static_cast<std::int64_t>(*h);
  return true;
}

namespace {

std::string ColourModel(std::uint64_t photometric) {
  constexpr std::array<const char*, 7> kNames = {
      "min-is-white gray", "gray", "RGB", "palette", "mask", "CMYK", "YCbCr"};
  if (photometric < kNames.size()) return kNames[photometric];
  return "colour model " + std::to_string(photometric);
}

std::string CompressionName(std::uint64_t compression) {
  switch (compression) {
    case 1:
      return "uncompressed";
    case 5:
      return "LZW";
    case 7:
      return "JPEG";
    case 8:
    case 32946:
      return "Deflate";
    case 32773:
      return "PackBits";
    default:
      return "compression " + std::to_string(compression);
  }
}

}  // namespace

std::string Form(const std::uint8_t* data, std::size_t size) {
  const std::optional<std::uint64_t> photometric = FirstValue(data, size, kPhotometric);
  if (!photometric) return {};
  // ExtraSamples 1 (premultiplied) and 2 (straight) are alpha.
  const std::uint64_t extra = FirstValue(data, size, kExtraSamples).value_or(0);
  const std::string alpha = extra == 1 || extra == 2 ? "A" : "";
  return std::to_string(FirstValue(data, size, kBitsPerSample).value_or(1)) + "-bit " +
         ColourModel(*photometric) + alpha + ", " +
         CompressionName(FirstValue(data, size, kCompression).value_or(1)) + ", " +
         (FirstValue(data, size, kTileWidth) ? "tiles" : "strips");
}

}  // namespace dusk::codecs::tiff
