// The engine reads JPEG and PNG pictures by region: its files are those of
// the whole picture on the canvas, and damage only below the canvas no
// longer turns them black.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dusk/batch/batch.h"
#include "dusk/file/file.h"
#include "tests/support/picture_forms.h"
#include "tests/support/test_folder.h"
#include "tests/support/test_pictures.h"

namespace dusk {
namespace {

using platform::testing::EncodeJpegForm;
using platform::testing::EncodePngForm;
using platform::testing::JpegForm;
using platform::testing::PngForm;
using test_support::ExpectedVariants;
using test_support::Picture;
using Bytes = std::vector<std::uint8_t>;

const testing::ScratchFolder folder("region-batch");

std::string PathOf(const std::string& name) { return (folder.path() / name).string(); }

Bytes Noise(int width, int height, int channels, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes out(std::size_t(width) * height * channels);
  for (std::uint8_t& b : out) b = static_cast<std::uint8_t>(random());
  return out;
}

// What Load makes of a file: the rule's source picture.
Picture Loaded(const std::string& name) {
  Surface s;
  if (s.Load(PathOf(name)) != 0) return Picture{1, 1, {0}};
  std::int32_t w = 0, h = 0;
  s.GetSize(w, h);
  Picture p{w, h, {}};
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) p.pixels.push_back(s.GetImpl()->GetPixel(x, y));
  return p;
}

std::string Output(const std::string& name, int variant) {
  FileImage file;
  const std::string stem(StemOf(PathOf(name)));
  if (file.Read(stem + std::string(SuffixFor(kVariants[variant], platform::CodePage::kCp932))) !=
      0) {
    return "(missing)";
  }
  return std::string(reinterpret_cast<const char*>(file.GetContent()), file.GetContentSize());
}

std::vector<BatchItem> RunNames(const std::vector<std::string>& names, std::uint32_t workers,
                                const BatchRecipe& recipe = {}) {
  std::vector<std::string> paths;
  for (const std::string& n : names) paths.push_back(PathOf(n));
  std::vector<BatchItem> items(names.size());
  BatchOptions options;
  options.workers = workers;
  options.page = platform::CodePage::kCp932;
  options.recipe = recipe;
  options.onItemDone = [&](const BatchItem& item) {
    items[item.index] = item;
    items[item.index].name = {};
  };
  EXPECT_EQ(RunBatchNames(paths, options), 0u);
  return items;
}

TEST(RegionBatchTest, FilesAreThoseOfTheWholePictureOnTheCanvas) {
  Bytes rgba = Noise(900, 500, 4, 2);
  testing::WriteWholeFile(PathOf("wide.png"), EncodePngForm(rgba, 900, 500, PngForm{}));
  testing::WriteWholeFile(PathOf("tall.jpg"),
                          EncodeJpegForm(Noise(501, 777, 3, 3), 501, 777, JpegForm{2, 2}));
  testing::WriteWholeFile(PathOf("small.jpg"),
                          EncodeJpegForm(Noise(33, 17, 3, 4), 33, 17, JpegForm{2, 1}));
  const std::vector<std::string> names = {"wide.png", "tall.jpg", "small.jpg"};
  for (std::uint32_t workers : {1u, 3u}) {
    const std::vector<BatchItem> items = RunNames(names, workers);
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(items[i].loadResult, 0) << names[i];
      const std::vector<std::string> want = ExpectedVariants(Loaded(names[i]));
      for (int v = 0; v < 3; ++v) {
        EXPECT_TRUE(Output(names[i], v) == want[v]) << names[i] << " variant " << v;
      }
    }
  }
}

TEST(RegionBatchTest, DamageBelowTheCanvasKeepsThePictureAndWithinItTurnsItBlack) {
  constexpr int kWidth = 700, kHeight = 4800;
  const Bytes jpeg = EncodeJpegForm(Noise(kWidth, kHeight, 3, 5), kWidth, kHeight, JpegForm{2, 2});
  const Bytes png = EncodePngForm(Noise(kWidth, kHeight, 4, 6), kWidth, kHeight, PngForm{});
  std::vector<std::string> names;
  for (const auto& [ext, intact] : {std::pair{"jpg", jpeg}, std::pair{"png", png}}) {
    // Stems of their own for each kind: a.jpg and a.png write the same files.
    const std::string e = ext;
    testing::WriteWholeFile(PathOf(e + "intact." + e), intact);
    // The rows lie evenly in the data: half the file holds ten canvases of
    // rows, a twentieth half of one.
    testing::WriteWholeFile(PathOf(e + "past." + e),
                            Bytes(intact.begin(), intact.begin() + intact.size() / 2));
    testing::WriteWholeFile(PathOf(e + "within." + e),
                            Bytes(intact.begin(), intact.begin() + intact.size() / 20));
    names.insert(names.end(), {e + "intact." + e, e + "past." + e, e + "within." + e});
  }
  const std::vector<std::string> black = ExpectedVariants(Picture{1, 1, {0}});
  const std::vector<BatchItem> items = RunNames(names, 2);
  for (std::size_t i = 0; i < names.size(); i += 3) {
    EXPECT_EQ(items[i].loadResult, 0) << names[i];
    EXPECT_EQ(items[i + 1].loadResult, 0) << names[i + 1];
    EXPECT_EQ(items[i + 2].loadResult, 1) << names[i + 2];
    // Load still judges the whole file.
    EXPECT_EQ(Surface().Load(PathOf(names[i + 1])), 1) << names[i + 1];
    const std::vector<std::string> want = ExpectedVariants(Loaded(names[i]));
    for (int v = 0; v < 3; ++v) {
      EXPECT_TRUE(Output(names[i], v) == want[v]) << names[i] << " variant " << v;
      EXPECT_TRUE(Output(names[i + 1], v) == want[v]) << names[i + 1] << " variant " << v;
      EXPECT_TRUE(Output(names[i + 2], v) == black[v]) << names[i + 2] << " variant " << v;
    }
  }
}

// A recipe's canvas at the top-left corner is read by region too: rows
// below its own last row are never decoded. A centred picture is loaded
// whole, so the same damage fails it.
TEST(RegionBatchTest, ATopLeftCanvasIsReadByRegionAndACentredPictureWhole) {
  constexpr int kWidth = 300, kHeight = 2000;
  const Bytes png = EncodePngForm(Noise(kWidth, kHeight, 4, 7), kWidth, kHeight, PngForm{});
  testing::WriteWholeFile(PathOf("strip.png"), Bytes(png.begin(), png.begin() + png.size() / 4));
  for (const Placement place : {Placement::kTopLeft, Placement::kCenter}) {
    BatchRecipe recipe;
    recipe.canvas = {200, 100};
    recipe.place = place;
    const std::vector<BatchItem> items = RunNames({"strip.png"}, 1, recipe);
    EXPECT_EQ(items[0].loadResult, place == Placement::kTopLeft ? 0 : 1);
  }
}

}  // namespace
}  // namespace dusk
