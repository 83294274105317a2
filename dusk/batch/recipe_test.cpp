// Recipes other than the batch tool's: every file against the library's own
// steps (Create, Blt, TintRect, Save, SaveKbi), the saturation against values
// worked out by hand from its rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dusk/batch/batch.h"
#include "dusk/file/file.h"
#include "dusk/platform/file.h"
#include "tests/support/test_folder.h"
#include "tests/support/test_pictures.h"

#ifndef _WIN32
#include <spng.h>
#endif

namespace dusk {
namespace {

using test_support::Bmp24;
using test_support::Pattern;
using test_support::Picture;
using test_support::WithoutAlpha;
using Bytes = std::vector<std::uint8_t>;

const testing::ScratchFolder folder("recipe");

// Joined as bytes: the suffixes' code page 932 bytes are no name of the
// system's own character set, which a std::filesystem::path would convert.
std::string PathOf(const std::string& name) { return folder.path().string() + "/" + name; }

Bytes ReadBytes(const std::string& path) {
  FileImage file;
  if (file.Read(path) != 0) return {};
  return {file.GetContent(), file.GetContent() + file.GetContentSize()};
}

std::vector<BatchItem> RunRecipe(const std::vector<std::string>& names, const BatchRecipe& recipe,
                                 bool writeFailures = true) {
  std::vector<std::string> paths;
  for (const std::string& n : names) paths.push_back(PathOf(n));
  std::vector<BatchItem> items(names.size());
  BatchOptions options;
  options.workers = 2;
  options.recipe = recipe;
  options.writeFailures = writeFailures;
  options.page = platform::CodePage::kCp932;
  options.onItemDone = [&](const BatchItem& item) {
    items[item.index] = item;
    items[item.index].name = {};
  };
  EXPECT_EQ(RunBatchNames(paths, options), 0u);
  return items;
}

// The saturation rule worked by hand for (200, 100, 30), gray level 110:
// c - g is 90, -10 and -80, and the shift rounds toward minus infinity.
TEST(RecipeTest, SaturatedTintFollowsTheDocumentedRule) {
  const struct {
    std::uint32_t s;
    GrayTint tint;
    Pixel32 want;
  } cases[] = {
      {0, {256, 256, 256}, 0xFF6E6E6E},    // 110, 110, 110
      {1, {256, 256, 256}, 0xFF6E6D6D},    // 110 + 0, 110 - 1, 110 - 1
      {128, {256, 256, 256}, 0xFF9B6946},  // 155, 105, 70
      {255, {256, 256, 256}, 0xFFC7641E},  // 110 + 89, 110 - 10, 110 - 80
      {256, {256, 256, 256}, 0xFFC8641E},  // the picture's own colours
      {128, kDayTint,
       0xFF856837},  // 221 x 155 >> 8 = 133, 255 x 105 >> 8 = 104, 204 x 70 >> 8 = 55
      {0, kNightTint, 0xFF2B2B57},  // 102 x 110 >> 8 = 43, 43, 204 x 110 >> 8 = 87
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.s);
    EXPECT_EQ(SaturatedTint(0x00C8641E, c.tint, c.s), c.want);
  }
  // Saturation 0 is the batch tool's gray tint for every colour.
  for (Pixel32 p = 0; p < 0x01000000; p += 0x010305) {
    for (const Variant& v : kVariants) {
      ASSERT_EQ(SaturatedTint(p, v.tint, 0), v.tint.Apply(p) | 0xFF000000) << std::hex << p;
    }
  }
}

// The file the library's own steps give for \p source on a canvas of
// \p width x \p height at (x, y), the variant's tint and saturation applied,
// in the recipe's format (a PNG as the BMP's bytes, which the test decodes
// the PNG file against).
Bytes Reference(const Surface& source, std::int32_t width, std::int32_t height, std::int32_t x,
                std::int32_t y, const RecipeVariant& variant, OutputFormat format) {
  Surface canvas;
  EXPECT_EQ(canvas.Create(width, height), 0);
  canvas.Blt(source, x, y);
  if (variant.saturation == 0) {
    EXPECT_EQ(TintRect(canvas, variant.tint), 0);
  } else {
    // The rule's arithmetic in the test's own words: a floored division.
    Pixel32* p = canvas.GetImpl()->GetPixels();
    for (std::int32_t i = 0; i < width * height; ++i) {
      const std::int32_t g = std::int32_t(GrayTint::GrayLevel(p[i]));
      Pixel32 out = 0;
      for (int shift : {16, 8, 0}) {
        const std::int32_t c = std::int32_t((p[i] >> shift) & 0xFF);
        const std::int32_t num = (c - g) * std::int32_t(variant.saturation);
        const std::int32_t sat = g + (num >= 0 ? num / 256 : -((-num + 255) / 256));
        const std::uint32_t m = shift == 16  ? variant.tint.red
                                : shift == 8 ? variant.tint.green
                                             : variant.tint.blue;
        out |= ((m * std::uint32_t(sat)) >> 8) << shift;
      }
      p[i] = out;
    }
  }
  const std::string file = PathOf("reference.out");
  if (format == OutputFormat::kKbi) {
    Pixel32* p = canvas.GetImpl()->GetPixels();
    for (std::int32_t i = 0; i < width * height; ++i) p[i] |= 0xFF000000;
    EXPECT_EQ(canvas.SaveKbi(file), 0);
  } else {
    EXPECT_EQ(canvas.Save(file), 0);
  }
  return ReadBytes(file);
}

#ifndef _WIN32
// A PNG file's pixels written as the 24-bit bitmap Save makes of them.
Bytes PngAsBmp(const Bytes& png) {
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_png_buffer(ctx, png.data(), png.size());
  spng_ihdr ihdr{};
  EXPECT_EQ(spng_get_ihdr(ctx, &ihdr), 0);
  EXPECT_EQ(ihdr.color_type, SPNG_COLOR_TYPE_TRUECOLOR);
  std::vector<std::uint8_t> rgb(std::size_t(ihdr.width) * ihdr.height * 3);
  EXPECT_EQ(spng_decode_image(ctx, rgb.data(), rgb.size(), SPNG_FMT_RGB8, 0), 0);
  spng_ctx_free(ctx);
  Picture p{std::int32_t(ihdr.width), std::int32_t(ihdr.height), {}};
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    p.pixels.push_back(std::uint32_t(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  }
  const std::string bmp = Bmp24(p);
  return Bytes(bmp.begin(), bmp.end());
}
#endif

const std::vector<RecipeVariant> kTwo = {{"warm", {256, 200, 100}, 128, "-warm.out"},
                                         {"full", {256, 256, 256}, 256, "-full.out"}};

// Each recipe against the library's steps, for a 9 x 7 picture: where it
// lands is written out by hand (centred halves rounded down).
TEST(RecipeTest, EveryRecipeWritesTheLibrarysSteps) {
  testing::WriteWholeFile(PathOf("p.bmp"), testing::ToBytes(Bmp24(WithoutAlpha(Pattern(9, 7, 3)))));
  Surface source;
  ASSERT_EQ(source.Load(PathOf("p.bmp")), 0);
  const struct {
    const char* label;
    BatchRecipe recipe;
    std::int32_t width, height, x, y;
  } cases[] = {
      {"fit", {{640, 480}, true, Placement::kTopLeft, OutputFormat::kBmp, -1, {}}, 9, 7, 0, 0},
      {"fit ignores center",
       {{3, 3}, true, Placement::kCenter, OutputFormat::kBmp, -1, {}},
       9,
       7,
       0,
       0},
      {"center, fused",
       {{640, 480}, false, Placement::kCenter, OutputFormat::kBmp, -1, {}},
       640,
       480,
       315,
       236},
      {"center, cut",
       {{5, 4}, false, Placement::kCenter, OutputFormat::kBmp, -1, {}},
       5,
       4,
       -2,
       -2},
      {"center, even",
       {{13, 9}, false, Placement::kCenter, OutputFormat::kBmp, -1, kTwo},
       13,
       9,
       2,
       1},
      {"top-left, kbi",
       {{16, 8}, false, Placement::kTopLeft, OutputFormat::kKbi, -1, {}},
       16,
       8,
       0,
       0},
      {"top-left, saturated",
       {{640, 480}, false, Placement::kTopLeft, OutputFormat::kBmp, -1, kTwo},
       640,
       480,
       0,
       0},
      {"png", {{12, 3}, false, Placement::kTopLeft, OutputFormat::kPng, -1, {}}, 12, 3, 0, 0},
      {"png, level 0",
       {{12, 3}, false, Placement::kTopLeft, OutputFormat::kPng, 0, kTwo},
       12,
       3,
       0,
       0},
      {"png, level 9, center",
       {{4, 20}, false, Placement::kCenter, OutputFormat::kPng, 9, {}},
       4,
       20,
       -3,
       6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<RecipeVariant> variants =
        c.recipe.variants.empty() ? DefaultVariants(platform::CodePage::kCp932, c.recipe.format)
                                  : c.recipe.variants;
    for (const RecipeVariant& v : variants) {
      std::filesystem::remove(platform::SystemName(PathOf("p" + v.suffix)));
    }
    const std::vector<BatchItem> items = RunRecipe({"p.bmp"}, c.recipe);
    ASSERT_EQ(items[0].loadResult, 0);
    if (!CanWrite(c.recipe.format)) {
      EXPECT_EQ(items[0].saveResult, static_cast<std::int32_t>(SaveResult::kNoPngEncoder));
      continue;
    }
    EXPECT_EQ(items[0].saveResult, 0);
    for (const RecipeVariant& v : variants) {
      SCOPED_TRACE(v.suffix);
      const Bytes want = Reference(source, c.width, c.height, c.x, c.y, v, c.recipe.format);
      Bytes got = ReadBytes(PathOf("p" + v.suffix));
#ifndef _WIN32
      if (c.recipe.format == OutputFormat::kPng) got = PngAsBmp(got);
#endif
      EXPECT_TRUE(got == want);
      // The same pixels from the picture in memory, written the way the
      // reference is.
      Surface made;
      ASSERT_EQ(MakeVariant(source, c.recipe, v, made), 0);
      const std::string file = PathOf("made.out");
      ASSERT_EQ(c.recipe.format == OutputFormat::kKbi ? made.SaveKbi(file) : made.Save(file), 0);
      EXPECT_TRUE(ReadBytes(file) == want);
    }
  }
}

// Where a picture goes, worked out by hand: centred halves round toward
// minus infinity, and a picture of no size keeps the recipe's canvas.
TEST(RecipeTest, PlaceOnCanvasFollowsTheRecipe) {
  const struct {
    Size canvas;
    bool fit;
    Placement place;
    Size picture;
    Size wantCanvas;
    Point wantAt;
  } cases[] = {
      {{640, 480}, false, Placement::kTopLeft, {9, 7}, {640, 480}, {0, 0}},
      {{640, 480}, false, Placement::kCenter, {9, 7}, {640, 480}, {315, 236}},
      {{5, 4}, false, Placement::kCenter, {10, 7}, {5, 4}, {-3, -2}},
      {{3, 3}, true, Placement::kCenter, {9, 7}, {9, 7}, {0, 0}},
      {{3, 2}, true, Placement::kTopLeft, {0, 0}, {3, 2}, {0, 0}},
      {{6, 4}, false, Placement::kCenter, {0, 0}, {6, 4}, {3, 2}},
  };
  for (const auto& c : cases) {
    BatchRecipe recipe;
    recipe.canvas = c.canvas;
    recipe.fit = c.fit;
    recipe.place = c.place;
    const CanvasPlace got = PlaceOnCanvas(recipe, c.picture);
    EXPECT_EQ(got.canvas, c.wantCanvas);
    EXPECT_EQ(got.at.x, c.wantAt.x);
    EXPECT_EQ(got.at.y, c.wantAt.y);
  }
}

// A fitted picture of the default canvas's size takes the general path and
// must give the fused path's bytes; a level changes a PNG's size only.
TEST(RecipeTest, GeneralPathMatchesTheFusedPass) {
  testing::WriteWholeFile(PathOf("full.bmp"),
                          testing::ToBytes(Bmp24(WithoutAlpha(Pattern(640, 480, 8)))));
  BatchRecipe fit;
  fit.fit = true;
  fit.variants = DefaultVariants(platform::CodePage::kCp932, OutputFormat::kBmp);
  for (RecipeVariant& v : fit.variants) v.suffix = "-fit" + v.suffix;
  ASSERT_FALSE(IsFusedRecipe(fit));
  ASSERT_TRUE(IsFusedRecipe(BatchRecipe{}));
  RunRecipe({"full.bmp"}, BatchRecipe{});
  RunRecipe({"full.bmp"}, fit);
  for (const RecipeVariant& v : fit.variants) {
    SCOPED_TRACE(v.suffix);
    const Bytes fused = ReadBytes(PathOf("full" + v.suffix.substr(4)));
    ASSERT_EQ(fused.size(), 54u + 640 * 480 * 3);
    EXPECT_TRUE(ReadBytes(PathOf("full" + v.suffix)) == fused);
  }
}

// A picture that does not load gets black files of the canvas's size, or none.
TEST(RecipeTest, FailuresGetBlackCanvasesOrNothing) {
  BatchRecipe recipe;
  recipe.canvas = {3, 2};
  recipe.fit = true;
  recipe.variants = {{"one", {256, 256, 256}, 256, "_one.bmp"}};
  std::vector<BatchItem> items = RunRecipe({"gone.png"}, recipe);
  EXPECT_EQ(items[0].loadResult, 1);
  EXPECT_EQ(items[0].saveResult, 0);
  const std::string black = Bmp24(Picture{3, 2, std::vector<std::uint32_t>(6, 0)});
  EXPECT_TRUE(ReadBytes(PathOf("gone_one.bmp")) == Bytes(black.begin(), black.end()));
  // An empty picture stands for one that did not load, fit or not.
  Surface made;
  ASSERT_EQ(MakeVariant(Surface(), recipe, recipe.variants[0], made), 0);
  ASSERT_EQ(made.Save(PathOf("made_one.bmp")), 0);
  EXPECT_TRUE(ReadBytes(PathOf("made_one.bmp")) == Bytes(black.begin(), black.end()));
  EXPECT_EQ(made.At(2, 1), 0xFF000000u);
  // A canvas the surface rule refuses leaves the surface empty.
  recipe.canvas = {1 << 30, 1 << 30};
  EXPECT_EQ(MakeVariant(Surface(), recipe, recipe.variants[0], made), 1);
  EXPECT_EQ(made.Width(), 0);
  items = RunRecipe({"lost.png"}, recipe, false);
  EXPECT_EQ(items[0].loadResult, 1);
  EXPECT_FALSE(std::filesystem::exists(platform::SystemName(PathOf("lost_one.bmp"))));
}

}  // namespace
}  // namespace dusk
