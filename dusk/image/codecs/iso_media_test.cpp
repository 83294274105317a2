// The size an ISO media file declares, read from boxes built here: the
// primary item's extents through its property associations in every field
// width, a track header's size, which of them the brand chooses, and files
// whose boxes lie or are cut short.
#include "dusk/image/codecs/iso_media.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace dusk::codecs {
namespace {

using namespace std::literals;

std::string Be16(std::uint32_t v) { return {char(v >> 8), char(v)}; }
std::string Be32(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string Box(const std::string& type, const std::string& body) {
  return Be32(static_cast<std::uint32_t>(8 + body.size())) + type + body;
}
// A full box: a version byte and 24 bits of flags before its fields.
std::string FullBox(const std::string& type, int version, std::uint32_t flags,
                    const std::string& fields) {
  return Box(type, char(version) + Be32(flags).substr(1) + fields);
}
std::string Extents(std::uint32_t width, std::uint32_t height) {
  return FullBox("ispe", 0, 0, Be32(width) + Be32(height));
}
const std::string kFileType = Box("ftyp", "avif"s + Be32(0) + "mif1"s);
const std::string kSequenceType = Box("ftyp", "avis"s + Be32(0) + "avifmsf1"s);

// Items 1 and 2 with their own extents (properties 2 and 3, after an
// unrelated first one); item `primary` is the primary one. Version 1 of
// ipma has 32-bit item ids, flag 1 15-bit indices with the essential bit.
std::string Meta(std::uint32_t primary, int pitmVersion, int ipmaVersion, bool wideIndices) {
  const auto id = [](int version, std::uint32_t v) { return version == 0 ? Be16(v) : Be32(v); };
  const auto index = [wideIndices](std::uint32_t i) {
    return wideIndices ? Be16(0x8000 | i) : std::string(1, char(0x80 | i));
  };
  const std::string ipco = Box("ipco", Box("free", "") + Extents(5, 5) + Extents(7, 4));
  const std::string ipma = FullBox("ipma", ipmaVersion, wideIndices ? 1 : 0,
                                   Be32(2) + id(ipmaVersion, 1) + "\x02"s + index(1) + index(2) +
                                       id(ipmaVersion, 2) + "\x01"s + index(3));
  return FullBox("meta", 0, 0,
                 FullBox("hdlr", 0, 0, Be32(0) + "pict"s) +
                     FullBox("pitm", pitmVersion, 0, id(pitmVersion, primary)) +
                     Box("iprp", ipco + ipma));
}

// The first track's header, width and height in 16.16 fixed point.
std::string Movie(int version, std::uint32_t width, std::uint32_t height) {
  const std::string times = version == 1 ? std::string(16, '\0') : std::string(8, '\0');
  const std::string duration = version == 1 ? std::string(8, '\0') : std::string(4, '\0');
  const std::string tkhd =
      FullBox("tkhd", version, 1,
              times + Be32(1) + Be32(0) + duration + std::string(16, '\0') + std::string(36, '\0') +
                  Be32(width << 16) + Be32(height << 16));
  return Box("moov", Box("mvhd", "") + Box("trak", tkhd + Box("mdia", "")));
}

TEST(IsoMediaTest, TheSizeIsThePrimaryItemsOrElseTheFirstTracks) {
  const std::string meta = Meta(2, 0, 0, false);
  const std::string largeMeta =
      Be32(1) + "meta"s + Be32(0) + Be32(std::uint32_t(meta.size() + 8)) + meta.substr(8);
  const struct {
    std::string name;
    std::string file;
    bool declared;
    std::uint32_t width, height;
  } cases[] = {
      {"primary item 2", kFileType + meta, true, 7, 4},
      {"primary item 1", kFileType + Meta(1, 0, 0, false), true, 5, 5},
      {"32-bit ids, 15-bit indices", kFileType + Meta(2, 1, 1, true), true, 7, 4},
      {"64-bit box size", kFileType + largeMeta, true, 7, 4},
      {"primary item before a cut-short box", kFileType + meta + Box("mdat", "xy").substr(0, 9),
       true, 7, 4},
      {"primary item unassociated", kFileType + Meta(3, 0, 0, false), false, 0, 0},
      {"track header, version 0", kFileType + Movie(0, 640, 360), true, 640, 360},
      {"track header, version 1", kFileType + Movie(1, 33, 65535), true, 33, 65535},
      {"an image: the item before the track", kFileType + Movie(0, 9, 9) + meta, true, 7, 4},
      {"a sequence: the track before the item", kSequenceType + meta + Movie(0, 9, 9), true, 9, 9},
      {"a sequence without a track", kSequenceType + meta, true, 7, 4},
      {"meta cut short", kFileType + meta.substr(0, meta.size() - 1), false, 0, 0},
      {"track header cut short", kFileType + Movie(0, 1, 1).substr(0, 60), false, 0, 0},
      {"no boxes but the file type", kFileType, false, 0, 0},
      {"nothing", "", false, 0, 0},
  };
  for (const auto& c : cases) {
    IsoSize size;
    const auto* data = reinterpret_cast<const std::uint8_t*>(c.file.data());
    ASSERT_EQ(IsoPictureSize(c.file.empty() ? nullptr : data, c.file.size(), size), c.declared)
        << c.name;
    EXPECT_EQ(size.width, c.width) << c.name;
    EXPECT_EQ(size.height, c.height) << c.name;
  }
}

// A property index past the properties, or one naming another property,
// declares nothing; so does a box claiming more than its parent holds.
TEST(IsoMediaTest, AssociationsAndSizesThatLieDeclareNothing) {
  std::string pastTheProperties = kFileType + Meta(2, 0, 0, false);
  pastTheProperties[pastTheProperties.size() - 1] = char(0x84);  // item 2's index 4
  std::string anotherProperty = kFileType + Meta(2, 0, 0, false);
  anotherProperty[anotherProperty.size() - 1] = char(0x81);  // the unrelated first one
  std::string overlongChild = kFileType + Meta(2, 0, 0, false);
  const std::size_t ipco = overlongChild.find("ipco") - 4;
  overlongChild[ipco + 3] = char(overlongChild[ipco + 3] + 64);
  for (const std::string& file : {pastTheProperties, anotherProperty, overlongChild}) {
    IsoSize size;
    EXPECT_FALSE(
        IsoPictureSize(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), size));
  }
}

TEST(IsoMediaTest, TheMajorBrandIsThatOfTheFileTypeBox) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(kFileType.data());
  EXPECT_TRUE(IsoMajorBrandIs(data, kFileType.size(), "avif"));
  EXPECT_FALSE(IsoMajorBrandIs(data, kFileType.size(), "avis"));
  EXPECT_FALSE(IsoMajorBrandIs(data, 11, "avif"));
  EXPECT_FALSE(IsoMajorBrandIs(nullptr, 0, "avif"));
}

}  // namespace
}  // namespace dusk::codecs
