// LoadWithAlpha, SaveKbi, SavePng and ProbePicture on small files made here.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dusk/file/file.h"
#include "dusk/surface/kbi.h"
#include "dusk/surface/surface.h"
#include "tests/support/picture_test_encoders.h"
#include "tests/support/test_folder.h"

namespace dusk {
namespace {

using testing::Bytes;
using testing::ReadWholeFile;
using testing::WriteWholeFile;

// Appends v low byte first: 0x00112233 goes out as 33 22 11 00.
void PutLe32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A 32-bit bitmap of the given top-down pixel words, stored bottom-up, with
// a header of headerSize bytes; compression 3 puts the masks in the header
// (or, for a 40-byte header, after it).
Bytes Bmp32(std::int32_t width, const std::vector<std::uint32_t>& pixels,
            std::uint32_t headerSize = 40, std::uint32_t compression = 0,
            std::uint32_t alphaMask = 0) {
  // pixels must hold whole rows, as a remainder is lost in the division: 4 pixels at width 2 give
  // height 2.
  const std::int32_t height = static_cast<std::int32_t>(pixels.size()) / width;
  // A 40-byte header has no room for the four masks, so they follow it as 16 more bytes, while a
  // 124-byte header holds them inside. The pixels thus begin at 54 for the plain form, at 14 + 40
  // + 16 = 70 with masks after the header, and at 14 + 124 = 138 for the long header.
  const std::uint32_t masks = headerSize == 40 && compression != 0 ? 16 : 0;
  const std::uint32_t offset = 14 + headerSize + masks;
  Bytes b = {'B', 'M'};
  PutLe32(b, offset + 4 * pixels.size());
  PutLe32(b, 0);
  PutLe32(b, offset);
  PutLe32(b, headerSize);
  PutLe32(b, width);
  PutLe32(b, height);
  // One plane and 32 bits per pixel, two bytes each.
  b.insert(b.end(), {1, 0, 32, 0});
  PutLe32(b, compression);
  // Five fields left at 0 bring the header to its 40 bytes: 20 written before them and 20 here.
  for (int i = 0; i < 5; ++i) PutLe32(b, 0);
  if (compression != 0) {
    for (std::uint32_t m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, alphaMask}) PutLe32(b, m);
  }
  // Fills the rest of a long header with zeros, from 14 + 40 + 16 = 70 bytes up to 138. For a
  // 40-byte header the size is already offset and nothing changes.
  b.resize(offset, 0);
  // A positive height means the last row comes first in the file. Rows of 4-byte pixels need no
  // padding, so they follow each other directly.
  for (std::int32_t y = height - 1; y >= 0; --y) {
    for (std::int32_t x = 0; x < width; ++x) PutLe32(b, pixels[y * width + x]);
  }
  return b;
}

// Reads the pixels row by row from the top, alpha byte included, so the result compares directly
// with the top-down lists the tests are built from.
std::vector<std::uint32_t> PixelsOf(const Surface& s) {
  std::int32_t w = 0, h = 0;
  s.GetSize(w, h);
  std::vector<std::uint32_t> out;
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) out.push_back(s.GetImpl()->GetPixel(x, y));
  }
  return out;
}

// Gives each test a scratch folder. Put writes a file there and returns its full path; Path only
// forms the name, so it also serves for files a save will make and for files that must not exist.
class AlphaFilesTest : public ::testing::Test {
 protected:
  std::string Put(const std::string& name, const Bytes& bytes) {
    WriteWholeFile(folder_.path() / name, bytes);
    return Path(name);
  }
  std::string Path(const std::string& name) const { return (folder_.path() / name).string(); }

  testing::ScratchFolder folder_{"alpha-files"};
};

using platform::testing::kTranslucent;
using platform::testing::RgbaOf;

TEST_F(AlphaFilesTest, LoadWithAlphaKeepsEachFormsTransparency) {
  // The third pixel has alpha 0 but a colour, and the expected pixels equal these, so a load must
  // keep the colour even where nothing would show.
  const std::vector<std::uint32_t> bmpAlpha = {0x80112233, 0xFF445566, 0x00778899, 0x01AABBCC};
  struct Case {
    const char* name;
    Bytes bytes;
    std::vector<std::uint32_t> expected;
    bool hasAlpha;
  } cases[] = {
      {"translucent.png", platform::testing::EncodePng(RgbaOf(kTranslucent), 2, 2), kTranslucent,
       true},
      // Index 1 transparent; the screen's third column is outside the frame.
      {"keyed.gif",
       platform::testing::EncodeGif(3, 1, {255, 0, 0, 0, 0, 255}, {0, 0, 2, 1, false, 1, {0, 1}}),
       {0xFFFF0000, 0x00000000, 0x00000000},
       true},
      {"alpha.bmp", Bmp32(2, bmpAlpha), bmpAlpha, true},
      {"v5.bmp", Bmp32(2, bmpAlpha, 124, 3, 0xFF000000u), bmpAlpha, true},
      {"bitfields_alpha.bmp", Bmp32(2, bmpAlpha, 40, 6, 0xFF000000u), bmpAlpha, true},
      // A top byte of 0 everywhere is an opaque picture; so is a bitmap whose masks have no alpha.
      {"zero_top.bmp", Bmp32(2, {0x00112233, 0x00445566}), {0xFF112233, 0xFF445566}, false},
      {"no_mask.bmp",
       Bmp32(2, {0x80112233, 0x80445566}, 124, 3, 0),
       {0xFF112233, 0xFF445566},
       false},
  };
  // Each file is loaded twice, with LoadWithAlpha and with Load, to show that only the first keeps
  // the alpha of these formats.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Put(c.name, c.bytes);
    Surface s;
    ASSERT_EQ(s.LoadWithAlpha(path), 0);
    EXPECT_EQ(PixelsOf(s), c.expected);
    EXPECT_EQ(s.HasAlpha(), c.hasAlpha);
    EXPECT_TRUE(s.IsLoaded());
    // Load itself still clears the alpha bytes.
    Surface plain;
    ASSERT_EQ(plain.Load(path), 0);
    for (std::uint32_t p : PixelsOf(plain)) EXPECT_EQ(p >> 24, 0u);
    EXPECT_FALSE(plain.HasAlpha());
  }
}

TEST_F(AlphaFilesTest, LoadWithAlphaOfOpaqueAndMissingFiles) {
  Surface s;
  EXPECT_EQ(s.LoadWithAlpha(Path("missing.png")), 1);
  // A failed load leaves the surface without pixels.
  EXPECT_EQ(s.GetImpl()->GetPixels(), nullptr);
  const std::string jpeg =
      Put("gray.jpg", platform::testing::EncodeJpeg(Bytes(8 * 8 * 3, 128), 8, 8, 90));
  ASSERT_EQ(s.LoadWithAlpha(jpeg), 0);
  Surface plain;
  ASSERT_EQ(plain.Load(jpeg), 0);
  // JPEG is lossy, so the expected colours come from Load on the same file and not from the
  // encoded bytes. The two loads may differ only in the alpha byte, which LoadWithAlpha sets to
  // 0xFF for an opaque picture.
  std::vector<std::uint32_t> expected = PixelsOf(plain);
  for (std::uint32_t& p : expected) p |= 0xFF000000u;
  EXPECT_EQ(PixelsOf(s), expected);
  EXPECT_FALSE(s.HasAlpha());
}

TEST_F(AlphaFilesTest, SaveKbiWritesTheReadersFormatRawAndCompressed) {
  const std::string png = Put("t.png", platform::testing::EncodePng(RgbaOf(kTranslucent), 2, 2));
  Surface s;
  ASSERT_EQ(s.LoadWithAlpha(png), 0);
  ASSERT_EQ(s.SaveKbi(Path("raw.kbi")), 0);
  Bytes expected;
  // The six header words: signature, width 2, height 2, 0 for uncompressed, then 2 x 2 x 4 = 16
  // pixel bytes twice, since raw data takes as much room in the file as in memory.
  for (std::uint32_t v : {0x3149424Bu, 2u, 2u, 0u, 16u, 16u}) PutLe32(expected, v);
  for (std::uint32_t p : kTranslucent) PutLe32(expected, p);
  EXPECT_EQ(ReadWholeFile(folder_.path() / "raw.kbi"), expected);

  // A picture that compresses, so that references are exercised.
  Surface big;
  ASSERT_EQ(big.Create(300, 20), 0);
  for (std::int32_t y = 0; y < 20; ++y) {
    for (std::int32_t x = 0; x < 300; ++x) {
      // Runs of seven equal pixels give the compressor repeats, and y makes the rows differ. At x
      // = 14, y = 3 the value is 2 * 0x01020304 + 3 = 0x0204060B. The top byte runs from 0 to 42,
      // so the alpha is put to the test as well.
      big.GetImpl()->RowTable()[y][x] = static_cast<std::uint32_t>((x / 7) * 0x01020304u + y);
    }
  }
  ASSERT_EQ(big.SaveKbi(Path("packed.kbi"), true), 0);
  const Bytes packed = ReadWholeFile(folder_.path() / "packed.kbi");
  // Must come before ReadKbiHeader, which gets only a pointer and cannot tell that the file is too
  // short.
  ASSERT_GE(packed.size(), kKbiHeaderSize);
  const KbiHeader header = ReadKbiHeader(packed.data());
  EXPECT_EQ(header.compression, 1u);
  // pixelByteCount is the unpacked size, 24000 bytes, while secondSize is what the file really
  // holds after its header.
  EXPECT_EQ(header.pixelByteCount, 300u * 20 * 4);
  EXPECT_EQ(header.secondSize, packed.size() - kKbiHeaderSize);
  // The whole file, header included, must stay below 12000 bytes, so output that was merely stored
  // would not pass.
  EXPECT_LT(packed.size(), 300u * 20 * 4 / 2);
  Surface back;
  // Plain Load is enough here: for this format it keeps the alpha, unlike for the PNG, GIF and BMP
  // files above.
  ASSERT_EQ(back.Load(Path("packed.kbi")), 0);
  EXPECT_EQ(PixelsOf(back), PixelsOf(big));
  EXPECT_TRUE(back.HasAlpha());
}

TEST_F(AlphaFilesTest, SavesOfEmptySurfacesAndIntoMissingFolders) {
  Surface empty;
  const auto kEmpty = static_cast<std::int32_t>(SaveResult::kEmptySurface);
  EXPECT_EQ(empty.SaveKbi(Path("e.kbi")), kEmpty);
  EXPECT_EQ(empty.SavePng(Path("e.png")), kEmpty);
  // The refusal has to come before a file is created, so no empty file is left behind.
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "e.kbi"));
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "e.png"));
  Surface one;
  // One pixel is enough to get past the check for an empty surface, so the failure below comes
  // from the folder.
  ASSERT_EQ(one.Create(1, 1), 0);
  EXPECT_EQ(one.SaveKbi(Path("no/such/folder.kbi"), true), 1);
  EXPECT_EQ(one.SavePng(Path("no/such/folder.png")), 1);
}

TEST_F(AlphaFilesTest, PngRoundTripKeepsEveryPixelAndAlpha) {
  Surface s;
  ASSERT_EQ(s.Create(2, 2), 0);
  // i / 2 is the row and i % 2 the column, so i = 2 is the first pixel of the second row.
  for (int i = 0; i < 4; ++i) s.GetImpl()->RowTable()[i / 2][i % 2] = kTranslucent[i];
  ASSERT_EQ(s.SavePng(Path("out.png")), 0);
  const Bytes png = ReadWholeFile(folder_.path() / "out.png");
  EXPECT_EQ(platform::testing::DecodePngRgba(png), RgbaOf(kTranslucent));
  // Byte 25 follows the 8-byte signature, the chunk's length and type (8), width and height (8)
  // and the bit depth (1).
  EXPECT_EQ(png[25], 6);  // colour type RGBA
  Surface back;
  ASSERT_EQ(back.LoadWithAlpha(Path("out.png")), 0);
  EXPECT_EQ(PixelsOf(back), kTranslucent);

  // Opaque pixels give an RGB file with the same colours.
  for (int i = 0; i < 4; ++i) s.GetImpl()->RowTable()[i / 2][i % 2] |= 0xFF000000u;
  ASSERT_EQ(s.SavePng(Path("opaque.png")), 0);
  const Bytes rgb = ReadWholeFile(folder_.path() / "opaque.png");
  // Colour type 2 is RGB: with every alpha at 0xFF the save leaves the alpha channel out.
  EXPECT_EQ(rgb[25], 2);
  ASSERT_EQ(back.LoadWithAlpha(Path("opaque.png")), 0);
  EXPECT_EQ(PixelsOf(back), PixelsOf(s));
  // back held a picture with alpha before this load, so the flag must be set anew by each load.
  EXPECT_FALSE(back.HasAlpha());
}

TEST_F(AlphaFilesTest, ProbeTellsKindPlaceSizeAndWhyNot) {
  const Bytes png = platform::testing::EncodePng(RgbaOf(kTranslucent), 2, 2);
  // Signature and header chunk take 8 + 25 = 33 bytes, so 40 bytes keep the size readable and
  // break off inside the next chunk. The probe must still report 2 x 2 along with the damage.
  Bytes cut(png.begin(), png.begin() + 40);
  // A valid header that claims 100000 x 100000 pixels.
  Bytes huge = png;
  huge.resize(33);
  // PNG stores width at byte 16 and height at byte 20, high byte first: 100000 is 0x000186A0, so
  // the bytes are 00 01 86 A0.
  for (int i = 0; i < 4; ++i)
    huge[16 + i] = huge[20 + i] = static_cast<std::uint8_t>(i == 1   ? 0x01
                                                            : i == 2 ? 0x86
                                                            : i == 3 ? 0xA0
                                                                     : 0);
  // Widths the bitmap kind refuses are damage, not size.
  Bytes negativeWidth = Bmp32(2, {0x00112233, 0x00445566});
  // The width is at byte 14 + 4 = 18, and four bytes of 0xFF read as -1.
  for (int i = 0; i < 4; ++i) negativeWidth[18 + i] = 0xFF;
  Bytes zeroWidth = Bmp32(2, {0x00112233, 0x00445566});
  // Width 2 is stored as 02 00 00 00, so clearing its low byte makes it 0.
  zeroWidth[18] = 0;
  Bytes kbiHuge;
  // No pixel data follows either, yet the table expects kTooLarge: the size is judged before the
  // missing data.
  for (std::uint32_t v : {0x3149424Bu, 100000u, 100000u, 0u, 0u, 0u}) PutLe32(kbiHuge, v);
  Bytes kbiShort;
  // The size is sound and 16 pixel bytes are announced, but the last word is 0 and nothing
  // follows, which counts as damage.
  for (std::uint32_t v : {0x3149424Bu, 2u, 2u, 0u, 16u, 0u}) PutLe32(kbiShort, v);
  Surface s;
  ASSERT_EQ(s.Create(3, 2), 0);
  // Both files are written before the loop because their rows in the table carry no bytes.
  ASSERT_EQ(s.SaveKbi(Path("raw.kbi")), 0);
  ASSERT_EQ(s.SaveKbi(Path("packed.kbi"), true), 0);
  ArchiveBuilder builder(ArchiveForm::kExtended);
  const Bytes bmp = Bmp32(2, {0x00112233, 0x00445566});
  ASSERT_TRUE(builder.Add("member.bmp", bmp.data(), static_cast<std::uint32_t>(bmp.size())));
  std::vector<std::uint8_t> archive;
  ASSERT_TRUE(builder.Build(archive));
  // The archive game/bg.dat answers for paths under game/bg/. The table asks for MEMBER.BMP
  // although member.bmp was added, so the lookup must ignore letter case.
  Put("game/bg.dat", archive);
  // A member whose bytes run past the end of its archive cannot be read.
  ArchiveBuilder cutBuilder(ArchiveForm::kPlain);
  ASSERT_TRUE(cutBuilder.Add("member.bmp", bmp.data(), static_cast<std::uint32_t>(bmp.size())));
  std::vector<std::uint8_t> cutArchive;
  ASSERT_TRUE(cutBuilder.Build(cutArchive));
  cutArchive.resize(cutArchive.size() - 4);
  Put("game/cut.dat", cutArchive);

  struct Case {
    const char* name;
    Bytes bytes;  // none: the file is not written here
    PictureKind kind;
    std::int64_t width, height;
    bool hasAlpha;
    LoadFailure failure;
    bool inArchive;
  } cases[] = {
      {"a.png", png, PictureKind::kPng, 2, 2, true, LoadFailure::kNone, false},
      {"a.gif",
       platform::testing::EncodeGif(1, 1, {1, 2, 3, 4, 5, 6}, {0, 0, 1, 1, false, -1, {0}}),
       PictureKind::kGif, 1, 1, false, LoadFailure::kNone, false},
      {"a.jpg", platform::testing::EncodeJpeg(Bytes(4 * 2 * 3, 9), 4, 2, 90), PictureKind::kJpeg, 4,
       2, false, LoadFailure::kNone, false},
      {"a.bmp", bmp, PictureKind::kBmp, 2, 1, false, LoadFailure::kNone, false},
      {"raw.kbi", {}, PictureKind::kKbiRaw, 3, 2, true, LoadFailure::kNone, false},
      {"packed.kbi", {}, PictureKind::kKbiCompressed, 3, 2, true, LoadFailure::kNone, false},
      {"game/bg/MEMBER.BMP", {}, PictureKind::kBmp, 2, 1, false, LoadFailure::kNone, true},
      {"cut.png", cut, PictureKind::kPng, 2, 2, false, LoadFailure::kDamaged, false},
      {"huge.png", huge, PictureKind::kPng, 100000, 100000, false, LoadFailure::kTooLarge, false},
      {"negative.bmp", negativeWidth, PictureKind::kBmp, 0, 0, false, LoadFailure::kDamaged, false},
      {"zero.bmp", zeroWidth, PictureKind::kBmp, 0, 1, false, LoadFailure::kDamaged, false},
      {"huge.kbi", kbiHuge, PictureKind::kKbiRaw, 100000, 100000, false, LoadFailure::kTooLarge,
       false},
      {"short.kbi", kbiShort, PictureKind::kKbiRaw, 2, 2, false, LoadFailure::kDamaged, false},
      {"notes.txt", testing::ToBytes("not a picture at all"), PictureKind::kUnknown, 0, 0, false,
       LoadFailure::kNotAPicture, false},
      {"missing.bmp", {}, PictureKind::kUnknown, 0, 0, false, LoadFailure::kMissing, false},
      {"game/cut/member.bmp",
       {},
       PictureKind::kUnknown,
       0,
       0,
       false,
       LoadFailure::kUnreadable,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows without bytes rely on the files made above, or on there being no file at all, as for
    // missing.bmp.
    if (!c.bytes.empty()) Put(c.name, c.bytes);
    const PictureInfo info = ProbePicture(Path(c.name));
    EXPECT_EQ(info.kind, c.kind);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    EXPECT_EQ(info.hasAlpha, c.hasAlpha);
    EXPECT_EQ(info.failure, c.failure);
    // LoadWithAlpha's result is the cause's value.
    EXPECT_EQ(info.loadResult, static_cast<std::int32_t>(c.failure));
    Surface loaded;
    // Probing and loading must agree on every row: the same cause, and a loaded surface exactly
    // when there is none.
    EXPECT_EQ(loaded.LoadWithAlpha(Path(c.name)), static_cast<std::int32_t>(c.failure));
    EXPECT_EQ(loaded.IsLoaded(), c.failure == LoadFailure::kNone);
    // The archive is named only for a member that could be read; for the one in cut.dat the field
    // stays empty.
    EXPECT_EQ(info.archive.empty(), !c.inArchive);
  }
  const PictureInfo member = ProbePicture(Path("game/bg/member.bmp"));
  EXPECT_NE(member.archive.find("bg.dat"), std::string::npos);
  // These two files were written by the loop above, so the checks must stay after it.
  EXPECT_EQ(ProbePicture(Path("a.bmp")).form, "40-byte header, 32 bits, uncompressed");
  EXPECT_EQ(ProbePicture(Path("a.png")).form, "8-bit RGBA");
}

}  // namespace
}  // namespace dusk
