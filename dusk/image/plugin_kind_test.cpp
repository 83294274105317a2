// The plug-in kind with real plug-ins: the PPM plug-in of tests/support/plugins/,
// the same without GetPicture, and a plug-in that lies as its input says.
// They are installed under spi/ of a scratch folder that is the current
// folder of the whole test process, since plug-in names are resolved
// against the current folder as it was first seen.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dusk/file/file.h"
#include "dusk/image/image.h"
#include "dusk/platform/bitmap.h"
#include "dusk/platform/dynlib.h"
#include "dusk/surface/surface.h"
#include "tests/support/plugin_test_folder.h"

namespace dusk {
namespace {

namespace fs = std::filesystem;
using testing::PluginFolder;
using testing::PpmFile;

// A decoder loaded from one file; the FileImage outlives the decoder.
struct Loaded {
  FileImage file;
  ImageDecoder decoder;
  std::int32_t result = -1;

  explicit Loaded(const fs::path& path) {
    EXPECT_EQ(file.Read(path.string()), 0);
    result = decoder.Load(&file);
  }
};

// A 32-bit top-down bitmap in a memory context.
class Target {
 public:
  Target(std::int32_t width, std::int32_t height) : width_(width), height_(height) {
    platform::BitmapInfoHeader header;
    header.width = width;
    header.height = -height;
    header.bitCount = 32;
    platform::UniqueScreenDc screen(platform::GetScreenDc());
    void* bits = nullptr;
    bitmap_.reset(platform::CreateDibSection(screen.get(), header, platform::kDibRgbColors, &bits));
    dc_.reset(platform::CreateCompatibleDc(nullptr));
    platform::SelectObject(dc_.get(), bitmap_.get());
  }
  platform::DeviceContext* dc() const { return dc_.get(); }

  // Every pixel as 0x00BBGGRR, row by row.
  std::vector<std::uint32_t> Pixels() const {
    std::vector<std::uint32_t> out;
    for (std::int32_t y = 0; y < height_; ++y)
      for (std::int32_t x = 0; x < width_; ++x) out.push_back(platform::GetPixel(dc_.get(), x, y));
    return out;
  }

 private:
  std::int32_t width_;
  std::int32_t height_;
  platform::UniqueBitmap bitmap_;
  platform::UniqueDc dc_;  // released before the bitmap it holds
};

class PluginKindTest : public ::testing::Test {
 protected:
  static const PluginFolder& folder() { return PluginFolder::Get(); }

  // Whether the plug-in for this extension is loaded in the process.
  static bool PluginLoaded(const std::string& extension) {
    return platform::IsLibraryLoaded(
        (folder().path() / "spi" / ("if" + extension + ".spi")).string());
  }

  // An empty decoder: every query fails and nothing of the plug-in is held.
  static void ExpectEmpty(ImageDecoder& decoder, const std::string& extension) {
    std::int32_t w = -7, h = -7;
    EXPECT_EQ(decoder.GetSize(&w, &h), 1);
    EXPECT_EQ(w, -7);
    EXPECT_EQ(h, -7);
    EXPECT_EQ(decoder.Draw(nullptr), 1);
    EXPECT_FALSE(PluginLoaded(extension)) << extension;
  }
};

// 3 x 2: red, green, blue / white, black, (10, 20, 30).
const std::vector<std::uint8_t> kSix = {255, 0,   0,   0, 255, 0, 0,  0,  255,
                                        255, 255, 255, 0, 0,   0, 10, 20, 30};

TEST_F(PluginKindTest, PpmPicturesAreMeasuredAndDrawnUpright) {
  const fs::path path = folder().Write("six.ppm", PpmFile(3, 2, kSix, 4096));
  Loaded loaded(path);
  ASSERT_EQ(loaded.result, 0);
  EXPECT_TRUE(PluginLoaded("ppm"));
  std::int32_t w = 0, h = 0;
  ASSERT_EQ(loaded.decoder.GetSize(&w, &h), 0);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  Pixel32 copy[6] = {};
  EXPECT_EQ(loaded.decoder.Copy32(copy, 12), 1);  // not a bitmap file
  PaletteEntry palette[256];
  EXPECT_EQ(loaded.decoder.GetPalette(palette), 1);
  // The plug-in stays loaded after a draw: a second one gives the same.
  for (int round = 0; round < 2; ++round) {
    Target target(3, 2);
    ASSERT_EQ(loaded.decoder.Draw(target.dc()), 0) << round;
    EXPECT_EQ(target.Pixels(), (std::vector<std::uint32_t>{0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF,
                                                           0x000000, 0x1E140A}))
        << round;
  }
  EXPECT_EQ(loaded.decoder.Release(), 0);
  ExpectEmpty(loaded.decoder, "ppm");
}

// The PPM plug-in is installed as ifppm.spi and as ifPNM.spi. The name keeps
// the extension's letter case; whether that finds another file is the file
// system's matter: Windows finds files whatever the case of their names.
struct LetterCase {
  const char* name;
  std::int32_t result;
};
#ifndef _WIN32
TEST_F(PluginKindTest, PosixOnlyTheExtensionKeepsItsLetterCase) {
  const LetterCase cases[] = {{"a.ppm", 0}, {"b.PPM", 1}, {"c.Ppm", 1}, {"d.PNM", 0}, {"e.pnm", 1}};
#else
TEST_F(PluginKindTest, Win32OnlyEveryLetterCaseFindsThePlugin) {
  const LetterCase cases[] = {{"a.ppm", 0}, {"b.PPM", 0}, {"c.Ppm", 0}, {"d.PNM", 0}, {"e.pnm", 0}};
#endif
  for (const LetterCase& c : cases) {
    Loaded loaded(folder().Write(c.name, PpmFile(3, 2, kSix, 2048)));
    EXPECT_EQ(loaded.result, c.result) << c.name;
  }
}

TEST_F(PluginKindTest, FilesShorterThanTheHeaderBytesAreNeverOffered) {
  Loaded shorter(folder().Write("short.ppm", PpmFile(3, 2, kSix, 2047)));
  EXPECT_EQ(shorter.result, 1);
  ExpectEmpty(shorter.decoder, "ppm");
  Loaded exact(folder().Write("exact.ppm", PpmFile(3, 2, kSix, 2048)));
  EXPECT_EQ(exact.result, 0);
}

TEST_F(PluginKindTest, ThePluginNameIsResolvedOnceAgainstTheFirstCurrentFolder) {
  const fs::path path = folder().Write("moved.ppm", PpmFile(3, 2, kSix, 2048));
  const fs::path elsewhere = folder().path() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::current_path(elsewhere);
  Loaded loaded(path);
  fs::current_path(folder().path());
  EXPECT_EQ(loaded.result, 0);
}

TEST_F(PluginKindTest, APluginThatDeclinesLeavesNothingLoaded) {
  std::vector<std::uint8_t> gray(2048, 'x');
  gray[0] = 'P';
  gray[1] = '5';
  gray[2] = '\n';
  Loaded loaded(folder().Write("gray.ppm", gray));
  EXPECT_EQ(loaded.result, 1);
  ExpectEmpty(loaded.decoder, "ppm");
}

TEST_F(PluginKindTest, TwoDecodersEachHoldTheLibrary) {
  auto a = std::make_unique<Loaded>(folder().Write("one.ppm", PpmFile(3, 2, kSix, 2048)));
  auto b = std::make_unique<Loaded>(folder().Write("two.ppm", PpmFile(3, 2, kSix, 3000)));
  ASSERT_EQ(a->result, 0);
  ASSERT_EQ(b->result, 0);
  a.reset();
  EXPECT_TRUE(PluginLoaded("ppm"));
  Target target(3, 2);
  EXPECT_EQ(b->decoder.Draw(target.dc()), 0);
  EXPECT_EQ(target.Pixels()[5], 0x1E140Au);
  b.reset();
  EXPECT_FALSE(PluginLoaded("ppm"));
}

TEST_F(PluginKindTest, UnusablePluginsGiveCleanFailures) {
  const std::vector<std::uint8_t> ppm = PpmFile(3, 2, kSix, 2048);
  struct Case {
    const char* name;
    const char* extension;
  } cases[] = {
      {"no plug-in for the extension", "gone"},
      {"the plug-in is not a library", "bad"},
      {"the plug-in lacks GetPicture", "noexp"},
      {"a name without an extension looks for spi/if.spi", ""},
  };
  for (const Case& c : cases) {
    std::string name = std::string("unusable.") + c.extension;
    if (*c.extension == '\0') name = "unusable";
    Loaded loaded(folder().Write(name, ppm));
    EXPECT_EQ(loaded.result, 1) << c.name;
    ExpectEmpty(loaded.decoder, c.extension);
  }
}

TEST_F(PluginKindTest, AFailingGetPictureReleasesTheDecoder) {
  // The header promises 40 x 40 pixels; the file holds far fewer.
  Loaded loaded(folder().Write("cut.ppm", PpmFile(40, 40, kSix, 2048)));
  ASSERT_EQ(loaded.result, 0);
  std::int32_t w = 0, h = 0;
  ASSERT_EQ(loaded.decoder.GetSize(&w, &h), 0);
  EXPECT_EQ(w, 40);
  Target target(40, 40);
  EXPECT_EQ(loaded.decoder.Draw(target.dc()), 1);
  EXPECT_EQ(target.Pixels()[0], 0u);
  ExpectEmpty(loaded.decoder, "ppm");
}

// What the liar plug-in says, field by field as liar_plugin.c reads them.
struct Lie {
  std::int32_t infoResult = 0;
  std::int32_t reportWidth = 4;
  std::int32_t reportHeight = 3;
  std::int32_t pictureResult = 0;
  std::int32_t headerSize = 40;
  std::int32_t dibWidth = 4;
  std::int32_t dibHeight = 3;
  std::int32_t bitCount = 24;
  std::int32_t compression = 0;
  std::int32_t colorsUsed = 0;
  std::int32_t infoBytes = 40;
  std::int32_t pixelBytes = 36;  // 4 x 3 bytes per row, 3 rows
  std::int32_t textBytes = 0;
};

std::vector<std::uint8_t> LiarFile(const Lie& lie) {
  std::vector<std::uint8_t> bytes = {'L', 'I', 'A', 'R'};
  const std::int32_t* fields = &lie.infoResult;
  for (std::size_t i = 0; i < sizeof(Lie) / 4; ++i)
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<std::uint8_t>(fields[i] >> 8 * b));
  bytes.resize(2048, 0);
  return bytes;
}

// Blocks are measured as the allocator reports them. The sanitizer's
// allocator reports exactly what was asked for; glibc's may add a chunk's
// spare bytes, and a block a few bytes short can then pass (its spare bytes
// are still inside it). Cases about short blocks need the exact measure.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBlocksMeasuredExactly = true;
#else
constexpr bool kBlocksMeasuredExactly = false;
#endif

TEST_F(PluginKindTest, BlocksThatDoNotFitTheReportedPictureAreNeverDrawn) {
  struct Case {
    const char* what;
    Lie lie;
    std::int32_t draw;
    bool shortBlock = false;
  } cases[] = {
      {"honest", {}, 0},
      {"honest, with a text block", {.textBytes = 16}, 0},
      {"top-down rows", {.dibHeight = -3}, 0},
      {"rows one byte short", {.pixelBytes = 35}, 1, true},
      {"no pixel block", {.pixelBytes = 0}, 1},
      {"no info block", {.infoBytes = 0}, 1},
      {"header cut short", {.infoBytes = 39}, 1, true},
      {"unknown header size", {.headerSize = 64, .infoBytes = 64}, 1},
      {"header wider than reported", {.dibWidth = 5, .pixelBytes = 48}, 1},
      {"header shorter than reported", {.dibHeight = 2}, 1},
      {"report larger than the header", {.reportWidth = 8, .reportHeight = 6}, 1},
      // 8 bits: rows of 4 bytes; every pixel indexes entry 0x80 of a gray table.
      {"8-bit with its table", {.bitCount = 8, .infoBytes = 40 + 1024, .pixelBytes = 12}, 0},
      {"8-bit table one byte short",
       {.bitCount = 8, .infoBytes = 40 + 1023, .pixelBytes = 12},
       1,
       true},
      {"GetPicture fails after handing out blocks", {.pictureResult = 3}, 1},
  };
  for (const Case& c : cases) {
    if (c.shortBlock && !kBlocksMeasuredExactly) continue;
    Loaded loaded(folder().Write("lie.liar", LiarFile(c.lie)));
    ASSERT_EQ(loaded.result, 0) << c.what;
    std::int32_t w = -1, h = -1;
    ASSERT_EQ(loaded.decoder.GetSize(&w, &h), 0) << c.what;
    EXPECT_EQ(w, c.lie.reportWidth) << c.what;
    EXPECT_EQ(h, c.lie.reportHeight) << c.what;
    Target target(8, 6);
    EXPECT_EQ(loaded.decoder.Draw(target.dc()), c.draw) << c.what;
    const std::vector<std::uint32_t> pixels = target.Pixels();
    for (std::int32_t y = 0; y < 6; ++y)
      for (std::int32_t x = 0; x < 8; ++x) {
        const bool drawn = c.draw == 0 && x < w && y < h;
        ASSERT_EQ(pixels[y * 8 + x], drawn ? 0x808080u : 0u) << c.what << " " << x << "," << y;
      }
    if (c.draw != 0) ExpectEmpty(loaded.decoder, "liar");
  }
}

// A reported size is checked where it enters: one that no picture may have
// gives the picture no size, and loading it fails before any allocation.
TEST_F(PluginKindTest, ReportedSizesThatNoPictureMayHaveGiveNoSize) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    const char* what;
    std::int32_t width, height;
    std::uint64_t limit = platform::kDefaultPictureLimit;
  } cases[] = {
      {"0 x 0", 0, 0},
      {"negative width", -4, 3},
      {"height -2^31", 4, kMin},
      {"width -2^31", kMin, 3},
      {"a row table beyond 32 bits", 1, 536870910},
      {"one row over the default limit", 16384, 8193},
      {"over a limit set lower", 4, 3, 11},
  };
  const std::uint64_t saved = PictureLimit();
  for (const Case& c : cases) {
    SetPictureLimit(c.limit);
    const fs::path path =
        folder().Write("huge.liar", LiarFile({.reportWidth = c.width, .reportHeight = c.height}));
    Loaded loaded(path);
    ASSERT_EQ(loaded.result, 0) << c.what;
    std::int32_t w = -7, h = -7;
    EXPECT_EQ(loaded.decoder.GetSize(&w, &h), 1) << c.what;
    EXPECT_EQ(w, -7) << c.what;
    Surface surface;
    EXPECT_EQ(surface.Load(path.string()), 1) << c.what;
    EXPECT_FALSE(surface.IsLoaded()) << c.what;
  }
  SetPictureLimit(saved);
  // At the limit itself the picture loads.
  SetPictureLimit(12);
  Surface surface;
  EXPECT_EQ(surface.Load(folder().Write("limit.liar", LiarFile({})).string()), 0);
  SetPictureLimit(saved);
}

TEST_F(PluginKindTest, AFailingGetPictureInfoGivesNoSize) {
  Loaded loaded(folder().Write("nosize.liar", LiarFile({.infoResult = 1, .textBytes = 8})));
  ASSERT_EQ(loaded.result, 0);
  std::int32_t w = -7, h = -7;
  EXPECT_EQ(loaded.decoder.GetSize(&w, &h), 1);
  EXPECT_EQ(w, -7);
  EXPECT_EQ(h, -7);
  EXPECT_TRUE(PluginLoaded("liar"));  // a query alone ends nothing
  Target target(4, 3);
  EXPECT_EQ(loaded.decoder.Draw(target.dc()), 1);
  ExpectEmpty(loaded.decoder, "liar");
}

}  // namespace
}  // namespace dusk

namespace dusk {
namespace {

// Bytes in memory reach the plug-in that the name given with them names, as
// a file of that name does; without a name no plug-in is asked.
TEST_F(PluginKindTest, BytesInMemoryReachThePluginOfTheirNamesExtension) {
  const std::vector<std::uint8_t> rgb(3 * 3 * 2, 0x40);
  const std::vector<std::uint8_t> ppm = PpmFile(3, 2, rgb, 4096);
  const fs::path path = folder().Write("memory.ppm", ppm);
  const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(ppm.data()),
                                         ppm.size());
  Surface file, memory, unnamed;
  ASSERT_EQ(file.Load(path.string()), 0);
  ASSERT_EQ(memory.LoadFromMemory(bytes, "any/where.ppm"), 0);
  for (std::int32_t y = 0; y < 2; ++y) {
    for (std::int32_t x = 0; x < 3; ++x) {
      EXPECT_EQ(memory.GetImpl()->GetPixel(x, y), 0x00404040u);
      EXPECT_EQ(memory.GetImpl()->GetPixel(x, y), file.GetImpl()->GetPixel(x, y));
    }
  }
  Surface withAlpha;
  EXPECT_EQ(withAlpha.LoadWithAlphaFromMemory(bytes, "where.ppm"), 0);
  EXPECT_EQ(withAlpha.GetImpl()->GetPixel(2, 1), 0xFF404040u);
  EXPECT_EQ(unnamed.LoadFromMemory(bytes), 1);
  EXPECT_EQ(unnamed.LoadWithAlphaFromMemory(bytes),
            static_cast<std::int32_t>(LoadFailure::kNotAPicture));
}

}  // namespace
}  // namespace dusk
