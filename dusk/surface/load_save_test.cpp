/*
 * Checks loading and saving of surfaces against files built byte by byte in the tests, so that the
 * expected pixels, result codes and file bytes are all known beforehand. Small helpers assemble
 * little-endian kbi and bitmap files; a fixture writes them to a folder of its own, and
 * Surface::Load reads them back by name. Failed loads are judged by their code and by whether the
 * surface is left empty. The remaining tests pin the numbers and names of the result enums, and
 * drive DibBitmap directly for sizes, strides and its behaviour when empty.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dusk/surface/dib_bitmap.h"
#include "dusk/surface/kbi.h"
#include "dusk/surface/surface.h"

namespace dusk {
namespace {

// Takes the lowest byte first: 0x3149424B becomes 4B 49 42 31, the letters KBI1. A negative
// argument is converted to unsigned, so -1 is stored as four FF bytes.
std::string Le32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// The header is six 32-bit fields, 24 bytes in all, with the data straight after it. The count is
// in bytes, so a full 2 x 1 picture has 8. Nothing is checked here, which lets the tests state
// sizes and counts that contradict the data.
std::string Kbi(std::int32_t w, std::int32_t h, std::uint32_t compression, std::uint32_t count,
                const std::string& data) {
  return Le32(0x3149424B) + Le32(w) + Le32(h) + Le32(compression) + Le32(count) + Le32(0) + data;
}

std::string Pixels(std::initializer_list<std::uint32_t> pixels) {
  std::string s;
  for (std::uint32_t p : pixels) s += Le32(p);
  return s;
}

// A 24-bit bottom-up bitmap of 2 x 2: top row red, white; bottom row blue, black.
std::string SmallBmp() {
  // The offset 54 is 14 bytes of file header and 40 of info header. The 16 bytes of pixels are two
  // rows of 8: 2 x 3 bytes, padded to a multiple of four.
  std::string s = "BM" + Le32(54 + 16) + Le32(0) + Le32(54) + Le32(40) + Le32(2) + Le32(2);
  // The explicit length is needed because the literal holds zero bytes: without it the string
  // would end at the first of them. The same goes for the rows below.
  s += std::string("\x01\x00\x18\x00", 4) + Le32(0) + Le32(16) + Le32(3780) + Le32(3780) + Le32(0) +
       Le32(0);
  s += std::string("\xFF\x00\x00\x00\x00\x00\x00\x00", 8);  // bottom row: blue, black, pad
  s += std::string("\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 8);  // top row: red, white, pad
  return s;
}

// The folder's name holds the process id and the test's name, so tests running at the same time do
// not touch each other's files.
class LoadSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("dusk_load_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left, so that checks for a
    // file's absence mean something.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& bytes) {
    // A name may hold a folder of its own, as in d.kbi/picture, and ofstream does not create
    // folders.
    std::filesystem::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The sides start at -1, so a GetSize that wrote nothing would not pass for an empty surface.
  static bool IsEmpty(const Surface& s) {
    std::int32_t w = -1, h = -1;
    s.GetSize(w, h);
    return w == 0 && h == 0 && s.GetImpl()->GetPixels() == nullptr && !s.IsLoaded() &&
           !s.HasAlpha();
  }

  std::filesystem::path dir_;
};

// The codes are stored by callers: each name must stand for its documented
// number, and a report must tell every result apart.
TEST(SurfaceResultsTest, SaveResultsKeepTheirCodesAndDistinctNames) {
  const struct {
    SaveResult result;
    std::int32_t code;
  } cases[] = {
      {SaveResult::kSaved, 0},        {SaveResult::kCannotCreate, 1},
      {SaveResult::kWriteFailed, 2},  {SaveResult::kNotPutInPlace, 3},
      {SaveResult::kNoMemory, 4},     {SaveResult::kNoPngEncoder, 5},
      {SaveResult::kEmptySurface, 6}, {SaveResult::kNoWebpEncoder, 7},
      {SaveResult::kBadQuality, 8},
  };
  std::set<std::string_view> names;
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<std::int32_t>(c.result), c.code);
    const std::string_view name = SaveResultName(c.result);
    EXPECT_FALSE(name.empty()) << c.code;
    EXPECT_NE(name, "unknown") << c.code;
    // The second member of insert's result is false when the name is already in the set, so two
    // results sharing a name fail here.
    EXPECT_TRUE(names.insert(name).second) << name;
  }
  // The values just outside the range 0 to 8 must give the fallback name.
  for (std::int32_t outside : {-1, 9}) {
    EXPECT_EQ(SaveResultName(static_cast<SaveResult>(outside)), "unknown") << outside;
  }
}

TEST(SurfaceResultsTest, KbiResultsKeepTheirCodesAndDistinctNames) {
  const struct {
    KbiResult result;
    std::int32_t code;
  } cases[] = {
      {KbiResult::kLoaded, 0},
      {KbiResult::kShortHeader, 1},
      {KbiResult::kSizeNotAllowed, 2},
      {KbiResult::kDataMismatch, 3},
  };
  std::set<std::string_view> names;
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<std::int32_t>(c.result), c.code);
    const std::string_view name = KbiResultName(c.result);
    EXPECT_FALSE(name.empty()) << c.code;
    EXPECT_NE(name, "unknown") << c.code;
    EXPECT_TRUE(names.insert(name).second) << name;
  }
  for (std::int32_t outside : {-1, 4}) {
    EXPECT_EQ(KbiResultName(static_cast<KbiResult>(outside)), "unknown") << outside;
  }
}

TEST_F(LoadSaveTest, KbiLoadsExactPixelsWithAlpha) {
  Write("PIC.KBI", Kbi(2, 1, 0, 8, Pixels({0x80FF0000, 0})));
  Surface s;
  ASSERT_EQ(s.Load(Path("PIC.KBI")), 0);  // the extension is compared in lower case
  EXPECT_EQ(s.GetImpl()->GetPixel(0, 0), 0x80FF0000u);
  EXPECT_EQ(s.GetImpl()->GetPixel(1, 0), 0u);
  EXPECT_TRUE(s.HasAlpha());
  EXPECT_TRUE(s.IsLoaded());
  // The key is the top-left pixel without its alpha: 0x80FF0000 gives 0x00FF0000.
  EXPECT_EQ(s.GetImpl()->GetColorKey(), 0x00FF0000u);
}

TEST_F(LoadSaveTest, CompressedKbiDecodesIntoThePixels) {
  // One group of eight literals: the two pixels.
  Write("c.kbi", Kbi(2, 1, 1, 8, std::string(1, '\xFF').append(Pixels({0x01020304, 0xFFFFFFFF}))));
  Surface s;
  ASSERT_EQ(s.Load(Path("c.kbi")), 0);
  EXPECT_EQ(s.GetImpl()->GetPixel(0, 0), 0x01020304u);
  EXPECT_EQ(s.GetImpl()->GetPixel(1, 0), 0xFFFFFFFFu);
}

TEST_F(LoadSaveTest, KbiThatDisagreesWithItsHeader) {
  // The cases follow the codes: 23 bytes is one short of the header, then come sizes, then data.
  // 65536 x 65536 is 2^32 pixels, which would wrap to 0 in 32 bits and so agree with the count of
  // 0. In the last case the flag byte announces eight literals but three follow.
  struct Case {
    const char* what;
    std::string bytes;
    std::int32_t result;
  } cases[] = {
      {"shorter than the header", std::string(23, '\0'), 1},
      {"zero width", Kbi(0, 1, 0, 0, ""), 2},
      {"negative height", Kbi(1, -1, 0, 4, Pixels({1})), 2},
      {"beyond signed 32-bit sizes", Kbi(65536, 65536, 0, 0, ""), 2},
      {"count larger than the picture", Kbi(1, 1, 0, 8, Pixels({1, 2})), 3},
      {"raw data shorter than the count", Kbi(2, 1, 0, 8, Pixels({1})), 3},
      {"compressed with count 0", Kbi(1, 1, 1, 0, "\xFF\x01\x02\x03\x04"), 3},
      {"compressed stream too short", Kbi(2, 1, 1, 8, "\xFF\x01\x02\x03"), 3},
  };
  for (const Case& c : cases) {
    Write("bad.kbi", c.bytes);
    Surface s;
    // The surface starts with pixels, so the emptiness checked below must come from the failed
    // load.
    ASSERT_EQ(s.Create(3, 3), 0);
    EXPECT_EQ(s.Load(Path("bad.kbi")), c.result) << c.what;
    EXPECT_TRUE(IsEmpty(s)) << c.what;
  }
}

std::string Le16(std::uint32_t v) { return Le32(v).substr(0, 2); }

// An 8-bit run-length bitmap of width x height with one color and an
// end-of-bitmap code: 60 bytes whatever the size.
std::string RleBmp(std::int32_t width, std::int32_t height) {
  // The pixel data starts at 58: 54 bytes of headers and one 4-byte palette entry. The two bytes
  // of the end code bring the file to 60.
  return "BM" + Le32(60) + Le32(0) + Le32(58) + Le32(40) + Le32(width) + Le32(height) + Le16(1) +
         Le16(8) + Le32(1) + Le32(2) + Le32(3780) + Le32(3780) + Le32(1) + Le32(0) +
         Le32(0x00FFFFFF) + std::string("\x00\x01", 2);
}

// The limit holds in every kind that reaches this folder: bitmaps and kbi
// files load up to it and are refused one pixel past it.
TEST_F(LoadSaveTest, ThePictureLimitHoldsForBitmapsAndKbi) {
  // The limit is shared by the whole process, so it must be put back for other tests. The checks
  // in between are EXPECT, not ASSERT: a failure does not return before the limit is restored.
  const std::uint64_t saved = PictureLimit();
  SetPictureLimit(4);
  Write("four.bmp", SmallBmp());
  Write("five.bmp", RleBmp(5, 1));
  Write("four.kbi", Kbi(2, 2, 0, 16, Pixels({1, 2, 3, 4})));
  Write("five.kbi", Kbi(5, 1, 0, 0, ""));
  Surface s;
  EXPECT_EQ(s.Load(Path("four.bmp")), 0);
  EXPECT_EQ(s.Load(Path("five.bmp")), 1);
  EXPECT_TRUE(IsEmpty(s));
  EXPECT_EQ(s.Load(Path("four.kbi")), 0);
  EXPECT_EQ(s.Load(Path("five.kbi")), 2);
  EXPECT_TRUE(IsEmpty(s));
  SetPictureLimit(saved);
  // The same file loads once the limit is back, which shows that its size against the limit was
  // what refused it.
  EXPECT_EQ(s.Load(Path("five.bmp")), 0);
  // Surfaces made by the program are not decoded pictures: no limit.
  SetPictureLimit(1);
  EXPECT_EQ(s.Create(640, 480), 0);
  SetPictureLimit(saved);
}

// A size that cannot be a picture never reaches the platform: no negation
// of -2^31, no section.
TEST(DibBitmapTest, CreateRefusesSidesThatAreNotPositive) {
  // The last pair has positive sides, but 536870912 rows of 4 bytes make 2^31 bytes, one more than
  // a signed 32-bit number holds.
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const std::pair<std::int32_t, std::int32_t> sizes[] = {
      {0, 1}, {1, 0}, {0, kMin}, {1, kMin}, {kMin, 1}, {-1, -1}, {1, 536870912}};
  for (auto [w, h] : sizes) {
    DibBitmap bitmap;
    EXPECT_EQ(bitmap.Create(w, h, 32), 1) << w << " x " << h;
    EXPECT_EQ(bitmap.Dc(), nullptr);
    std::int32_t gw = -7, gh = -7;
    EXPECT_EQ(bitmap.GetSize(gw, gh), 1);
  }
}

// A count of 4 bytes covers one pixel of the four. A count below the picture's size is accepted,
// unlike one above it.
TEST_F(LoadSaveTest, ShortKbiCountLeavesTheRestBlack) {
  Write("short.kbi", Kbi(2, 2, 0, 4, Pixels({0x11223344})));
  Surface s;
  ASSERT_EQ(s.Load(Path("short.kbi")), 0);
  EXPECT_EQ(s.GetImpl()->GetPixel(0, 0), 0x11223344u);
  for (auto [x, y] : {std::pair{1, 0}, {0, 1}, {1, 1}}) EXPECT_EQ(s.GetImpl()->GetPixel(x, y), 0u);
}

TEST_F(LoadSaveTest, RouteFollowsTheLastComponentsExtension) {
  const std::string kbi = Kbi(1, 1, 0, 4, Pixels({0x80123456}));
  Write("a.kbi.bmp", kbi);      // the bitmap route, which does not take a kbi file
  Write("d.kbi/picture", kbi);  // the only dot is in a folder
  for (const char* name : {"a.kbi.bmp", "d.kbi/picture"}) {
    Surface s;
    // The content is a valid kbi picture and would give 0 on the kbi route, so 1 shows that the
    // other route was taken.
    EXPECT_EQ(s.Load(Path(name)), 1) << name;
    EXPECT_TRUE(IsEmpty(s));
  }
}

TEST_F(LoadSaveTest, BitmapLoadsWithAlphaCleared) {
  Write("small.bmp", SmallBmp());
  Surface s;
  ASSERT_EQ(s.Load(Path("small.bmp")), 0);
  const SurfaceImpl& impl = *s.GetImpl();
  EXPECT_EQ(impl.GetPixel(0, 0), 0x00FF0000u);
  EXPECT_EQ(impl.GetPixel(1, 0), 0x00FFFFFFu);
  EXPECT_EQ(impl.GetPixel(0, 1), 0x000000FFu);
  EXPECT_EQ(impl.GetPixel(1, 1), 0u);
  EXPECT_TRUE(s.IsLoaded());
  EXPECT_FALSE(s.HasAlpha());
  EXPECT_EQ(impl.GetColorKey(), 0x00FF0000u);
}

TEST_F(LoadSaveTest, MissingFileEmptiesTheSurface) {
  Write("small.bmp", SmallBmp());
  for (const char* missing : {"missing.bmp", "missing.kbi"}) {
    Surface s;
    ASSERT_EQ(s.Load(Path("small.bmp")), 0);
    // Set after the first load, because a successful load replaces the key with the top-left
    // pixel's colour.
    s.SetColorKey(1, 2, 3);
    EXPECT_EQ(s.Load(Path(missing)), 1);
    EXPECT_TRUE(IsEmpty(s));
    EXPECT_EQ(s.GetImpl()->GetColorKey(), 0x010203u);  // the key survives
  }
}

TEST_F(LoadSaveTest, SaveWritesTheBitmapFile) {
  Surface empty;
  EXPECT_EQ(empty.Save(Path("none.bmp")), static_cast<std::int32_t>(SaveResult::kEmptySurface));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "none.bmp"));

  Surface s;
  ASSERT_EQ(s.Create(640, 480), 0);
  s.GetImpl()->GetPixels()[0] = 0x80FF0000;  // alpha 128, pure red, top-left
  ASSERT_EQ(s.Save(Path("out.bmp")), 0);
  std::string bytes = Read("out.bmp");
  ASSERT_EQ(bytes.size(), 921654u);
  // 640 x 3 is 1920, already a multiple of four, so the file is 54 + 480 x 1920 = 921654 bytes.
  std::string header = "BM" + Le32(921654) + Le32(0) + Le32(54) + Le32(40) + Le32(640) + Le32(480) +
                       std::string("\x01\x00\x18\x00", 4) + Le32(0) + Le32(0) + Le32(3780) +
                       Le32(3780) + Le32(0) + Le32(0);
  EXPECT_EQ(bytes.substr(0, 54), header);
  // Rows are stored bottom-up, so the surface's top row is the last one. Its first pixel is blue
  // 0, green 0, red 255: alpha is dropped, not blended in. The fourth byte is the next pixel's
  // blue.
  EXPECT_EQ(bytes.substr(54 + 479 * 1920, 4), std::string("\x00\x00\xFF\x00", 4));
}

TEST_F(LoadSaveTest, SaveRectangleAndRoundTrip) {
  Surface s;
  ASSERT_EQ(s.Create(4, 3), 0);
  // Each pixel gets its own colour: the bytes are i, 2i and 3i, at most 33, so none carries into
  // the next and a shifted row or column shows.
  for (int i = 0; i < 12; ++i) s.GetImpl()->GetPixels()[i] = 0xFF000000u | (i * 0x010203u);
  Rect r{1, 1, 3, 3};
  ASSERT_EQ(s.Save(Path("part.bmp"), &r), 0);
  Surface back;
  ASSERT_EQ(back.Load(Path("part.bmp")), 0);
  std::int32_t w = 0, h = 0;
  back.GetSize(w, h);
  ASSERT_EQ(w, 2);
  ASSERT_EQ(h, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      EXPECT_EQ(back.GetImpl()->GetPixel(x, y), s.GetImpl()->GetPixel(x + 1, y + 1) & 0xFFFFFFu);
  Rect empty{2, 2, 2, 3};
  EXPECT_EQ(s.Save(Path("empty.bmp"), &empty), 1);
  // Rectangles whose file would pass 2^31 bytes are refused before anything
  // is allocated, up to those whose byte count passes 64 bits.
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // The first width needs 2147483646 bytes a row, which padding raises to exactly 2^31. 30000 x
  // 30000 x 3 is 2.7 billion. The sides of the last two fit in 32 bits, yet their byte counts pass
  // 2^63.
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const Rect huge[] = {{0, 0, 715827882, 1},
                       {0, 0, 30000, 30000},
                       {-5, kMin + 1, kMax - 20, -1},
                       {0, 0, kMax, kMax}};
  for (const Rect& r : huge) EXPECT_EQ(s.Save(Path("huge.bmp"), &r), 1) << r.right;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "huge.bmp"));
}

// A stride is three bytes a pixel rounded up to a multiple of four: width 5 needs 15 and takes 16,
// while width 4 needs exactly 12.
TEST(DibBitmapTest, StridesAndPadding) {
  struct Case {
    std::int32_t width;
    std::uint32_t stride;
  } cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}};
  auto dir = std::filesystem::temp_directory_path() / ("dusk_dib_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    DibBitmap bitmap;
    ASSERT_EQ(bitmap.Create(c.width, 2, 24), 0);
    EXPECT_EQ(bitmap.Stride(), static_cast<std::int32_t>(c.stride));
    for (std::int32_t x = 0; x < c.width; ++x) {
      // With every pixel white, a zero byte in the file can only be padding. Both rows are alike,
      // so their order does not matter.
      platform::SetPixel(bitmap.Dc(), x, 0, 0x00FFFFFF);
      platform::SetPixel(bitmap.Dc(), x, 1, 0x00FFFFFF);
    }
    std::string path = (dir / "s.bmp").string();
    ASSERT_EQ(bitmap.Save(path, nullptr), 0);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 54 + 2 * c.stride);
    for (std::uint32_t row = 0; row < 2; ++row) {
      for (std::uint32_t i = 0; i < c.stride; ++i) {
        char expected = i < 3u * c.width ? '\xFF' : '\0';
        EXPECT_EQ(bytes[54 + row * c.stride + i], expected) << c.width << " " << i;
      }
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(DibBitmapTest, EmptyBitmap) {
  DibBitmap bitmap;
  std::int32_t w = 7, h = 9;
  EXPECT_EQ(bitmap.GetSize(w, h), 1);
  // A failed GetSize leaves the caller's variables as they were. Saving an empty bitmap reports 0
  // though no file is written, whereas Surface::Save gives kEmptySurface.
  EXPECT_EQ(w, 7);
  EXPECT_EQ(bitmap.Save("never-written.bmp", nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists("never-written.bmp"));
  EXPECT_EQ(bitmap.Create(0, 5, 32), 1);
  EXPECT_EQ(bitmap.Dc(), nullptr);
  EXPECT_EQ(bitmap.Load("/nonexistent/missing.bmp", 32), 1);
}

}  // namespace
}  // namespace dusk
