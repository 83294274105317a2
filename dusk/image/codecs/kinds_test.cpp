#include "dusk/image/codecs/kinds.h"

#include <gtest/gtest.h>

#include <string>

#include "dusk/image/codecs/picture_header.h"
#include "dusk/image/image.h"

namespace dusk::codecs {
namespace {

using namespace std::literals;

// libwebp's where the build has it.
#ifdef DUSK_TEST_HAS_WEBP
constexpr bool kWebpDecoder = true;
#else
constexpr bool kWebpDecoder = false;
#endif
// libavif's where the build has it.
#ifdef DUSK_TEST_HAS_AVIF
constexpr bool kAvifDecoder = true;
#else
constexpr bool kAvifDecoder = false;
#endif

// libtiff's likewise.
#ifdef DUSK_TEST_HAS_TIFF
constexpr bool kTiffDecoder = true;
#else
constexpr bool kTiffDecoder = false;
#endif

std::string Le32(std::uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string Le16(std::uint32_t v) { return {char(v), char(v >> 8)}; }
std::string Be16(std::uint32_t v) { return {char(v >> 8), char(v)}; }
std::string Be32(std::uint32_t v) { return Be16(v >> 16) + Be16(v); }
std::string Be64(std::uint64_t v) { return Be32(std::uint32_t(v >> 32)) + Be32(std::uint32_t(v)); }

std::string IsoBox(const std::string& type, const std::string& body) {
  return Be32(static_cast<std::uint32_t>(8 + body.size())) + type + body;
}
// A file-type box of a major brand, minor version 0, and compatible brands.
std::string FileType(const std::string& major, const std::string& compatible) {
  return IsoBox("ftyp", major + Be32(0) + compatible);
}

// A classic little-endian TIFF directory: width as a SHORT, height as a
// LONG, 8 bits per sample, RGB.
std::string ClassicTiff() {
  const auto entry = [](int tag, int type, std::uint32_t value) {
    return Le16(tag) + Le16(type) + Le32(1) + Le32(value);
  };
  return "II*\0"s + Le32(8) + Le16(4) + entry(256, 3, 3) + entry(257, 4, 2) + entry(258, 3, 8) +
         entry(262, 3, 2) + Le32(0);
}

// A big-endian BigTIFF directory: LONG8 sizes, 16-bit gray tiles, LZW.
std::string BigTiff() {
  const auto entry = [](int tag, int type, std::uint64_t value, int bytes) {
    return Be16(tag) + Be16(type) + Be64(1) + Be64(value << (64 - 8 * bytes));
  };
  return "MM\0+"s + Be16(8) + Be16(0) + Be64(16) + Be64(6) + entry(256, 16, 3, 8) +
         entry(257, 16, 2, 8) + entry(258, 3, 16, 2) + entry(259, 3, 5, 2) + entry(262, 3, 1, 2) +
         entry(322, 4, 16, 4) + Be64(0);
}

// A 3 x 2 picture of each kind that has magic bytes, as far as its header.
struct MagicCase {
  std::string bytes;
  PictureFormat format;
  std::string_view name;
  std::string form;
  bool loaderKind;  // decoded by the picture loader, so PictureHeaderSize reads it
};

std::vector<MagicCase> MagicCases() {
  const std::string bmp = "BM"s + std::string(12, '\0') + Le32(40) + Le32(3) +
                          Le32(static_cast<std::uint32_t>(-2)) + "\x01\x00\x18\x00"s +
                          std::string(24, '\0');
  const std::string jpeg = "\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x02\x00\x03\x01\x01\x11\x00"s;
  const std::string png = "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x03\0\0\0\x02\x08\x06"s;
  // Lossless: the signature byte, then width and height less one, 14 bits each.
  const std::string webp = "RIFF"s + Le32(13) + "WEBPVP8L"s + Le32(5) + "\x2F"s + Le32(2 | 1 << 14);
  // Item 1 is primary; its first property is its extents, after version and flags.
  const std::string meta = IsoBox(
      "meta", Be32(0) + IsoBox("pitm", Be32(0) + "\0\x01"s) +
                  IsoBox("iprp", IsoBox("ipco", IsoBox("ispe", Be32(0) + Be32(3) + Be32(2))) +
                                     IsoBox("ipma", Be32(0) + Be32(1) + "\0\x01\x01\x81"s)));
  const std::string avif = FileType("avif", "mif1miaf") + meta;
  return {
      {bmp, PictureFormat::kBmp, "bmp", "40-byte header, 24 bits, uncompressed, top-down", false},
      {jpeg, PictureFormat::kJpeg, "jpeg", "", true},
      {png, PictureFormat::kPng, "png", "8-bit RGBA", true},
      {"GIF87a\x03\x00\x02\x00"s, PictureFormat::kGif, "gif", "", true},
      {"GIF89a\x03\x00\x02\x00"s, PictureFormat::kGif, "gif", "", true},
      {webp, PictureFormat::kWebp, "webp", "lossless", kWebpDecoder},
      {avif, PictureFormat::kAvif, "avif", "image", kAvifDecoder},
      {ClassicTiff(), PictureFormat::kTiff, "tiff", "8-bit RGB, uncompressed, strips",
       kTiffDecoder},
      {BigTiff(), PictureFormat::kTiff, "tiff", "16-bit gray, LZW, tiles", kTiffDecoder},
  };
}

TEST(KindsTest, EachKindsMagicGivesItsFormatNameAndDeclaredSize) {
  for (const MagicCase& c : MagicCases()) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    const PictureSniff sniff = SniffPicture(data, c.bytes.size());
    EXPECT_EQ(sniff.format, c.format) << c.name;
    EXPECT_EQ(KindOf(sniff.format).name, c.name);
    EXPECT_EQ(sniff.width, 3) << c.name;
    EXPECT_EQ(sniff.height, 2) << c.name;
    EXPECT_EQ(sniff.form, c.form) << c.name;
    std::int64_t width = 0, height = 0;
    ASSERT_EQ(platform::PictureHeaderSize(data, c.bytes.size(), &width, &height), c.loaderKind)
        << c.name;
    if (!c.loaderKind) continue;
    EXPECT_EQ(width, 3) << c.name;
    EXPECT_EQ(height, 2) << c.name;
  }
}

TEST(KindsTest, MagicCutShortIsNoKind) {
  for (const MagicCase& c : MagicCases()) {
    const std::size_t magic = KindOf(c.format).magic[0].size();
    if (magic == 0) continue;  // told by its container's brand
    const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    EXPECT_EQ(SniffKind(data, magic - 1), nullptr) << c.name;
    EXPECT_EQ(SniffPicture(data, magic - 1).format, PictureFormat::kUnknown) << c.name;
  }
  EXPECT_EQ(SniffKind(nullptr, 8), nullptr);
  // A RIFF file is WebP only once its form type has come whole.
  const std::string riff = "RIFF\0\0\0\0WEBP"s;
  const auto* data = reinterpret_cast<const std::uint8_t*>(riff.data());
  EXPECT_EQ(SniffKind(data, riff.size() - 1), nullptr);
  EXPECT_EQ(SniffKind(data, riff.size()), &kWebpKind);
}

// An ISO media file is AVIF when its file-type box, whole, names "avif" or
// "avis" as its major brand or a compatible one.
TEST(KindsTest, AFileTypeBoxNamingAnAvifBrandIsAvif) {
  const struct {
    std::string name;
    std::string bytes;
    const PictureKindEntry* kind;
  } cases[] = {
      {"major avif", FileType("avif", ""), &kAvifKind},
      {"major avis", FileType("avis", "msf1"), &kAvifKind},
      {"compatible avif", FileType("mif1", "miafavif"), &kAvifKind},
      {"compatible avis last", FileType("msf1", "iso8avis"), &kAvifKind},
      {"another brand", FileType("heic", "mif1heic"), nullptr},
      {"brand past the box", Be32(16) + "ftypheic"s + Be32(0) + "avif"s, nullptr},
      {"box to the end", Be32(0) + "ftypmif1"s + Be32(0) + "avif"s, &kAvifKind},
      {"box longer than the file", Be32(24) + "ftypavif"s + Be32(0) + "mif1"s, nullptr},
      {"box shorter than its fields", Be32(12) + "ftypavif"s + Be32(0), nullptr},
      {"not a file-type box", IsoBox("free", "avif"s + Be32(0) + "avif"s), nullptr},
  };
  for (const auto& c : cases) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    EXPECT_EQ(SniffKind(data, c.bytes.size()), c.kind) << c.name;
  }
  const std::string whole = FileType("avif", "mif1");
  const auto* data = reinterpret_cast<const std::uint8_t*>(whole.data());
  EXPECT_EQ(SniffKind(data, whole.size() - 1), nullptr);
}

// The ids are the places in the table and the names those reports print;
// the kinds told by a file's name have no magic and no decoder here, and
// AVIF is told by its container's brand alone.
TEST(KindsTest, IdsFollowTheTableAndNamesAreTheReportsOnes) {
  const struct {
    PictureFormat format;
    int id;
    std::string_view name;
    bool magic, alpha, decoder;
  } expected[] = {
      {PictureFormat::kBmp, 1, "bmp", true, true, false},
      {PictureFormat::kJpeg, 2, "jpeg", true, false, true},
      {PictureFormat::kPng, 3, "png", true, true, true},
      {PictureFormat::kGif, 4, "gif", true, true, true},
      {PictureFormat::kKbiRaw, 5, "kbi (raw)", false, true, false},
      {PictureFormat::kKbiCompressed, 6, "kbi (compressed)", false, true, false},
      {PictureFormat::kPlugin, 7, "plug-in", false, false, false},
      {PictureFormat::kWebp, 8, "webp", true, true, kWebpDecoder},
      {PictureFormat::kAvif, 9, "avif", false, true, kAvifDecoder},
      {PictureFormat::kTiff, 10, "tiff", true, true, kTiffDecoder},
  };
  ASSERT_EQ(PictureKinds().size(), std::size(expected));
  for (const auto& e : expected) {
    const PictureKindEntry& kind = *PictureKinds()[e.id - 1];
    EXPECT_EQ(static_cast<int>(e.format), e.id);
    EXPECT_EQ(kind.format, e.format) << e.name;
    EXPECT_EQ(&KindOf(e.format), &kind) << e.name;
    EXPECT_EQ(kind.name, e.name);
    EXPECT_EQ(!kind.magic[0].empty(), e.magic) << e.name;
    EXPECT_EQ(kind.alpha, e.alpha) << e.name;
    EXPECT_EQ(kind.decode != nullptr, e.decoder) << e.name;
  }
}

}  // namespace
}  // namespace dusk::codecs
