// The bitmap kind's region decoder against the whole picture the decoder
// loads, cut: every form it reads, the public suite of bitmap files, streams
// cut before and after the rows shown, and the files it must refuse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dusk/base/picture_size.h"
#include "dusk/image/codecs/kinds.h"
#include "tests/support/decode_test_util.h"
#include "tests/support/region_test_util.h"

namespace dusk {
namespace {

namespace fs = std::filesystem;
using codecs::RegionPixels;
using codecs::RegionResult;
using testing::Bytes;

// Low byte first, the order BMP fields are stored in; a negative number cast to unsigned keeps its
// two's complement bytes.
void Put16(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 2; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A linear congruential generator with a seed chosen by the caller, so each run builds the same
// files and a failure can be repeated. The result is the top byte of the state because the low
// bits of such a generator repeat after short periods.
struct Random {
  std::uint32_t state;
  std::uint8_t Byte() {
    state = state * 1664525u + 1013904223u;
    return static_cast<std::uint8_t>(state >> 24);
  }
};

// Values of the header's compression field, which lies at offset 30 of the file: 14 bytes of file
// header and 16 into the information header.
constexpr std::uint32_t kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6;

// One way of storing a picture, without its size or pixels. MakePixels and MakeBmp both take the
// same Form, since the header one writes has to describe the bytes the other made.
struct Form {
  const char* name;
  std::uint32_t headerSize;  // 12 (core), 40, 108 or 124
  std::uint16_t bpp;
  std::uint32_t compression = 0;
  std::uint32_t colors = 0;  // color table entries, declared as used
  std::vector<std::uint32_t> masks = {};
  bool topDown = false;
};

// The scan lines of an RLE stream, bottom up: runs, literals, moves right
// and up, runs wider than the row, each line closed by its end-of-line code.
// ends[s] is the stream's length once scan line s is closed.
struct RleStream {
  Bytes bytes;
  std::vector<std::size_t> ends;
};

RleStream MakeRle(std::int32_t width, std::int32_t rows, bool nibbles, Random& random) {
  RleStream s;
  // The count must not be 0, which would begin an escape code instead of a run.
  auto run = [&](unsigned count) {
    s.bytes.push_back(static_cast<std::uint8_t>(count));
    s.bytes.push_back(random.Byte());
  };
  // The count must be at least 3, because 0, 1 and 2 after a zero byte mean end of line, end of
  // bitmap and move. The data is padded to an even length: five pixels take 5 bytes and one of
  // padding in RLE8, 3 and one in RLE4.
  auto literal = [&](unsigned count) {
    const std::size_t bytes = nibbles ? (count + 1) / 2 : count;
    s.bytes.push_back(0);
    s.bytes.push_back(static_cast<std::uint8_t>(count));
    for (std::size_t i = 0; i < ((bytes + 1) & ~std::size_t{1}); ++i)
      s.bytes.push_back(random.Byte());
  };
  auto op = [&](std::uint8_t a, std::uint8_t b) {
    s.bytes.push_back(a);
    s.bytes.push_back(b);
  };
  for (std::int32_t y = 0; y < rows; ++y) {
    switch (y % 4) {
      case 0:
        run(2);
        literal(5);
        break;
      case 1:
        op(0, 2), op(2, 0);  // two pixels skipped
        run(3);
        break;
      case 2:
        literal(3);
        // The last scan line has no line above it to move to; pictures of 11 rows end this way, at
        // y = 10.
        if (y + 1 < rows) {
          // A move adds to the current column and does not return to the row's start: after the
          // three literal pixels the run in the next line begins at column 4.
          op(0, 2), op(1, 1);  // on into the next line, one column further
          // This line is left by the move and gets no end-of-line code, so its end is recorded
          // here. The loop's y then advances past it, and the code after the switch closes the
          // line above.
          s.ends.push_back(s.bytes.size());
          ++y;
          run(2);
        }
        break;
      default:
        run(static_cast<unsigned>(width) + 3);  // cut at the row's end
    }
    op(0, 0);
    s.ends.push_back(s.bytes.size());
  }
  return s;
}

// Puts a file together from the form's header, masks and color table and the given pixels. Sizes
// and the pixel offset are computed from the parts, so a shortened pixel stream still gets a
// header that agrees with the file's length. Height is passed as a positive number; topDown
// negates it in the header.
Bytes MakeBmp(const Form& f, std::int32_t width, std::int32_t height, const Bytes& pixels) {
  Bytes info;
  Put32(info, f.headerSize);
  if (f.headerSize == 12) {
    Put16(info, static_cast<std::uint32_t>(width));
    Put16(info, static_cast<std::uint32_t>(height));
    Put16(info, 1);
    Put16(info, f.bpp);
  } else {
    Put32(info, static_cast<std::uint32_t>(width));
    Put32(info, static_cast<std::uint32_t>(f.topDown ? -height : height));
    Put16(info, 1);
    Put16(info, f.bpp);
    Put32(info, f.compression);
    Put32(info, static_cast<std::uint32_t>(pixels.size()));
    Put32(info, 2835), Put32(info, 2835);
    Put32(info, f.colors);
    Put32(info, 0);
    for (std::uint32_t m : f.masks)
      Put32(info, m);  // after a 40-byte header, or inside a larger one
    // Fills 108-byte and 124-byte headers up to their size. A 40-byte header followed by three
    // masks is already 52 bytes, and resizing it to 40 would cut the masks off, hence the
    // condition.
    if (info.size() < f.headerSize) info.resize(f.headerSize, 0);
  }
  // Seeded by depth and header size alone, so a form has the same colors at every picture size.
  Random random{f.bpp * 7u + f.headerSize};
  for (std::uint32_t i = 0; i < f.colors; ++i) {
    for (int c = 0; c < 3; ++c) info.push_back(random.Byte());
    // Core table entries are three bytes long, the others four.
    if (f.headerSize != 12) info.push_back(0);
  }
  Bytes file = {'B', 'M'};
  Put32(file, static_cast<std::uint32_t>(14 + info.size() + pixels.size()));
  Put32(file, 0);
  Put32(file, static_cast<std::uint32_t>(14 + info.size()));
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

// Uncompressed rows are rounded up to four bytes: 13 pixels of 24 bits are 312 bits, which gives
// 10 words or 40 bytes. The padding is random as well, so reading it as pixels would show up as
// wrong colors.
Bytes MakePixels(const Form& f, std::int32_t width, std::int32_t height, Random& random) {
  if (f.compression == kRle8 || f.compression == kRle4) {
    return MakeRle(width, height, f.compression == kRle4, random).bytes;
  }
  const std::size_t stride = ((std::size_t(width) * f.bpp + 31) / 32) * 4;
  Bytes pixels(stride * height);
  for (std::uint8_t& b : pixels) b = random.Byte();
  return pixels;
}

// The short tables leave random pixels with indices past their last entry. What color those get is
// not written down here: the expected picture comes from the loader, and the region must agree
// with it.
const std::vector<Form>& Forms() {
  static const std::vector<Form> forms = {
      {"1 bit", 40, 1, 0, 2},
      {"2 bits", 40, 2, 0, 4},
      {"4 bits, a short table", 40, 4, 0, 11},
      {"8 bits", 40, 8, 0, 256},
      {"8 bits, top-down", 40, 8, 0, 200, {}, true},
      {"8 bits, 108-byte header", 108, 8, 0, 256},
      {"8 bits, 124-byte header, top-down", 124, 8, 0, 256, {}, true},
      {"8 bits, core header", 12, 8, 0, 256},
      {"24 bits, core header", 12, 24},
      {"16 bits 5-5-5", 40, 16},
      {"16 bits 5-6-5 masks", 40, 16, kBitfields, 0, {0xF800, 0x07E0, 0x001F}},
      {"16 bits 2-3-1 masks in the header, top-down",
       108,
       16,
       kBitfields,
       0,
       {0x0030, 0x000E, 0x0001},
       true},
      {"16 bits alpha masks", 40, 16, kAlphaBitfields, 0, {0x0F00, 0x00F0, 0x000F, 0xF000}},
      {"24 bits", 40, 24},
      {"24 bits, top-down", 40, 24, 0, 0, {}, true},
      {"32 bits", 40, 32},
      {"32 bits 10-10-10 masks, top-down",
       40,
       32,
       kBitfields,
       0,
       {0x3FF00000, 0x000FFC00, 0x000003FF},
       true},
      {"RLE8", 40, 8, kRle8, 256},
      {"RLE8, 124-byte header, a short table", 124, 8, kRle8, 20},
      {"RLE4", 40, 4, kRle4, 16},
  };
  return forms;
}

// The whole picture as the loader gives it (alpha cleared, as a loaded
// surface's); result 0 when it loads.
testing::Decoded Whole(const Bytes& file) {
  testing::Decoded d = testing::Decode(file);
  for (Pixel32& p : d.pixels) p &= 0x00FFFFFFu;
  return d;
}

// Goes through the kind's own decodeRegion entry, so that entry is tested along with the decoder
// behind it.
RegionResult Region(const Bytes& file, const Rect& wanted, RegionPixels& out) {
  return codecs::kBmpKind.decodeRegion(file.data(), file.size(), wanted, out);
}

TEST(BmpRegionTest, EveryFormGivesTheLoadedPictureCut) {
  const std::pair<std::int32_t, std::int32_t> sizes[] = {{1, 1}, {3, 2},  {5, 4},
                                                         {7, 9}, {13, 5}, {4, 11}};
  for (const Form& f : Forms()) {
    for (const auto& [w, h] : sizes) {
      // The seed depends on the size only, so the pixels of a failing case can be made again
      // without running the cases before it.
      Random random{static_cast<std::uint32_t>(w * 31 + h)};
      const Bytes file = MakeBmp(f, w, h, MakePixels(f, w, h, random));
      const std::string what =
          std::string(f.name) + " " + std::to_string(w) + "x" + std::to_string(h);
      const testing::Decoded whole = Whole(file);
      for (const Rect& wanted : testing::RegionRects(w, h)) {
        RegionPixels region;
        const RegionResult result = Region(file, wanted, region);
        // A form the loader refuses on this platform has no picture to compare with, but the
        // region decoder must refuse it too, and as damaged.
        if (whole.result != 0) {  // the 2-bit and alpha-mask forms on Windows
          EXPECT_EQ(result, RegionResult::kDamaged) << what;
          continue;
        }
        ASSERT_EQ(result, RegionResult::kDecoded) << what << " " << testing::Describe(wanted);
        testing::ExpectRegionIsCrop(region, whole.pixels, w, h, wanted, what);
      }
    }
  }
}

// A folder that does not exist gives an empty list, not an error, so parts of the suite may be
// absent.
std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  return files;
}

// The environment variable, when set, goes before the folder fixed at build time.
fs::path SharedSuite() {
  const char* env = std::getenv("DUSK_TESTDATA");
  return fs::path(env != nullptr ? env : DUSK_TESTDATA_DIR) / "bmpsuite";
}

// Every file of the suite (the good ones kept here, the questionable and
// broken ones where the whole suite is present): a file the loader refuses
// is refused, a file it loads gives its picture cut. (Its RLE files that end
// early close their stream with an end-of-bitmap code.)
TEST(BmpRegionTest, EveryFileOfTheSuiteLoadsOrIsRefusedAsTheLoaderDoes) {
  std::vector<fs::path> suite = FilesIn(testing::SourceData() / "bmpsuite" / "g");
  for (const char* folder : {"q", "b", "x"}) {
    for (const fs::path& p : FilesIn(SharedSuite() / folder)) suite.push_back(p);
  }
  int compared = 0;
  for (const fs::path& path : suite) {
    const std::string name = path.filename().string();
    const Bytes file = testing::ReadBytes(path);
    const testing::Decoded whole = Whole(file);
    // The rectangles are a large one from the origin, one inside, and one that begins four columns
    // left of the picture and has to be clipped.
    for (const Rect& wanted : {Rect{0, 0, 640, 480}, Rect{3, 5, 40, 17}, Rect{-4, 50, 200, 64}}) {
      RegionPixels region;
      const RegionResult result = Region(file, wanted, region);
      if (whole.result != 0) {
        // Any refusal will do here, since a file may be damaged or too large.
        EXPECT_NE(result, RegionResult::kDecoded) << name;
      } else {
        ASSERT_EQ(result, RegionResult::kDecoded) << name << " " << testing::Describe(wanted);
        testing::ExpectRegionIsCrop(region, whole.pixels, whole.width, whole.height, wanted, name);
        ++compared;
      }
    }
  }
  // Missing folders add no files, so without this minimum the test could pass with nothing
  // compared: 27 loadable files with three rectangles each make 81.
  EXPECT_GE(compared, 3 * 27);
}

TEST(BmpRegionTest, FuzzSeedsDecodeAsTheLoaderDrawsThemOrAreRefused) {
  for (const fs::path& path :
       FilesIn(fs::path(DUSK_SOURCE_DIR) / "fuzz" / "corpus" / "bmp_decoder_fuzzer")) {
    const Bytes file = testing::ReadBytes(path);
    const testing::Decoded whole = Whole(file);
    RegionPixels region;
    const RegionResult result = Region(file, {0, 0, 64, 48}, region);
    // The agreement is checked both ways: a decoded region needs a file that loads, and a file
    // that loads may be refused only in the case below.
    if (result == RegionResult::kDecoded) {
      ASSERT_EQ(whole.result, 0) << path;
      testing::ExpectRegionIsCrop(region, whole.pixels, whole.width, whole.height, {0, 0, 64, 48},
                                  path.string());
    } else if (whole.result == 0) {
      // Only a stream that ends before the rows shown loads but is refused.
      EXPECT_EQ(result, RegionResult::kDamaged) << path;
      // The low byte of the compression field. Reading it needs no length check, because the file
      // loaded and so has at least 54 bytes.
      EXPECT_TRUE(file[30] == kRle8 || file[30] == kRle4) << path;
    }
  }
}

// A bottom-up RLE picture's last rows come first in its stream: a stream cut
// once they are closed still gives them, and is damaged for any row above.
TEST(BmpRegionTest, RleStreamsCutAfterOrBeforeTheRowsShown) {
  constexpr std::int32_t kWidth = 6, kRows = 8;
  for (const Form& f : {Form{"RLE8", 40, 8, kRle8, 256}, Form{"RLE4", 40, 4, kRle4, 16}}) {
    Random random{5};
    const RleStream stream = MakeRle(kWidth, kRows, f.compression == kRle4, random);
    Bytes closed = stream.bytes;
    // The end-of-bitmap code makes this the complete stream; its picture is the reference for the
    // cut ones.
    closed.push_back(0), closed.push_back(1);
    const testing::Decoded whole = Whole(MakeBmp(f, kWidth, kRows, closed));
    ASSERT_EQ(whole.result, 0);
    // The bottom four rows (scan lines 0 to 3) are complete at ends[3].
    const Bytes cutAfter(stream.bytes.begin(), stream.bytes.begin() + stream.ends[3]);
    // Three bytes take away the end-of-line code and the color byte of the run before it. Removing
    // only the code would not be enough: that run goes from column 4 to 6, the full width, and
    // RleBytesFor counts a last scan line as complete once its width is reached.
    const Bytes cutInside(stream.bytes.begin(), stream.bytes.begin() + stream.ends[3] - 3);
    struct Case {
      const char* what;
      const Bytes& stream;
      Rect wanted;
      RegionResult result;
    } cases[] = {
        {"rows closed before the cut", cutAfter, {0, 4, kWidth, kRows}, RegionResult::kDecoded},
        {"columns of those rows", cutAfter, {2, 5, 4, 7}, RegionResult::kDecoded},
        {"a row above the cut", cutAfter, {0, 3, kWidth, kRows}, RegionResult::kDamaged},
        {"every row", cutAfter, {0, 0, kWidth, kRows}, RegionResult::kDamaged},
        {"the cut inside the last row shown", cutInside, {0, 4, kWidth, 5}, RegionResult::kDamaged},
        {"the cut inside a row below", cutInside, {0, 0, kWidth, 2}, RegionResult::kDamaged},
        {"the whole stream without its end code",
         stream.bytes,
         {0, 0, kWidth, kRows},
         RegionResult::kDecoded},
    };
    for (const Case& c : cases) {
      // The header is made for the cut stream, so the pixel offset and stored sizes are right and
      // only the missing scan lines can cause a refusal.
      const Bytes file = MakeBmp(f, kWidth, kRows, c.stream);
      RegionPixels region;
      ASSERT_EQ(Region(file, c.wanted, region), c.result) << f.name << ": " << c.what;
      if (c.result == RegionResult::kDecoded) {
        testing::ExpectRegionIsCrop(region, whole.pixels, kWidth, kRows, c.wanted, c.what);
      }
    }
    // An end-of-bitmap code completes every row: those it leaves are black.
    Bytes early(stream.bytes.begin(), stream.bytes.begin() + stream.ends[3]);
    early.push_back(0), early.push_back(1);
    const Bytes file = MakeBmp(f, kWidth, kRows, early);
    const testing::Decoded loaded = Whole(file);
    ASSERT_EQ(loaded.result, 0);
    RegionPixels region;
    ASSERT_EQ(Region(file, {1, 0, kWidth, kRows}, region), RegionResult::kDecoded) << f.name;
    testing::ExpectRegionIsCrop(region, loaded.pixels, kWidth, kRows, {1, 0, kWidth, kRows},
                                "ended early");
    // This is column 1 of the top row, which the stream never reached.
    EXPECT_EQ(region.pixels[0], 0u);
  }
}

// Files the loader refuses for their header or layout, with the cause the
// region decoder gives.
TEST(BmpRegionTest, FilesTheLoaderRefusesAreRefused) {
  Random random{9};
  const Form rgb{"24 bits", 40, 24};
  // Rows of 15 bytes are padded to 16, so the file has 54 + 64 = 118 bytes. Cutting two bytes off
  // leaves the last row 14 of the 15 it needs.
  const Bytes good = MakeBmp(rgb, 5, 4, MakePixels(rgb, 5, 4, random));
  // Overwrites a field of the good file in place, low byte first, and changes nothing else. The
  // offsets used below are 10 for the pixel offset, 14 header size, 18 width, 22 height, 26
  // planes, 28 depth and 30 compression.
  auto with = [&](std::size_t at, std::uint32_t v, int bytes = 4) {
    Bytes b = good;
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
  };
  const Form pal8{"8 bits", 40, 8, 0, 2};
  Bytes tableCut = MakeBmp(pal8, 5, 4, MakePixels(pal8, 5, 4, random));
  // Only the low byte changes, from 2 to 200, so the header asks for 800 bytes of table where 8
  // lie before the pixels.
  tableCut[46] = 200;  // colors used: more than the table holds
  struct Case {
    const char* what;
    Bytes file;
    RegionResult result;
  } cases[] = {
      {"not a bitmap", with(0, 'X', 1), RegionResult::kDamaged},
      {"header size of no form", with(14, 64), RegionResult::kDamaged},
      {"pixels inside the header", with(10, 30), RegionResult::kDamaged},
      {"pixels past the file", with(10, 4000), RegionResult::kDamaged},
      {"rows past the file", Bytes(good.begin(), good.end() - 2), RegionResult::kDamaged},
      {"cut inside the header", Bytes(good.begin(), good.begin() + 50), RegionResult::kDamaged},
      {"no width", with(18, 0), RegionResult::kDamaged},
      {"negative width", with(18, 0xFFFFFFFFu), RegionResult::kDamaged},
      {"no height", with(22, 0), RegionResult::kDamaged},
      {"two planes", with(26, 2, 2), RegionResult::kDamaged},
      {"a depth of 0", with(28, 0, 2), RegionResult::kDamaged},
      {"an unknown compression", with(30, 4), RegionResult::kDamaged},
      {"top-down RLE", MakeBmp({"", 40, 8, kRle8, 2, {}, true}, 2, 2, {0, 1}),
       RegionResult::kDamaged},
      {"more rows than a height holds", with(22, 0x80000000u), RegionResult::kDamaged},
      {"a table that does not fit", tableCut, RegionResult::kDamaged},
  };
  for (const Case& c : cases) {
    // A width or height of 0 passes CheckBmpFile, so LoadBmp alone would take it; the whole
    // decoding must still fail, and the region decoder refuses it with its own test after that
    // check.
    EXPECT_NE(Whole(c.file).result, 0) << c.what;
    RegionPixels region;
    // A leftover value that the call must clear: DecodeBmpRegion resets its output first, so a
    // refusal leaves no pixels and no old size behind.
    region.pictureWidth = 9;
    EXPECT_EQ(Region(c.file, {0, 0, 3, 3}, region), c.result) << c.what;
    EXPECT_EQ(region.pixels, nullptr) << c.what;
    EXPECT_EQ(region.pictureWidth, 0) << c.what;
  }
  // The limit outlives this test, so it is saved here and put back at the end. The checks between
  // are EXPECT, which carry on after a failure, so the restoring line is still reached.
  const std::uint64_t limit = platform::PictureLimit();
  platform::SetPictureLimit(19);
  RegionPixels region;
  EXPECT_NE(Whole(good).result, 0);
  // The picture has 5 x 4 = 20 pixels, one over the limit. Only one pixel is wanted, but the size
  // of the whole picture is what counts.
  EXPECT_EQ(Region(good, {0, 0, 1, 1}, region), RegionResult::kTooLarge);
  platform::SetPictureLimit(20);
  // A picture exactly at the limit is taken.
  EXPECT_EQ(Region(good, {0, 0, 1, 1}, region), RegionResult::kDecoded);
  platform::SetPictureLimit(limit);
}

}  // namespace
}  // namespace dusk
