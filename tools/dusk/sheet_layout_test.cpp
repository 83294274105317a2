// The contact sheet's layout: the size of the sheet and its cells, where
// each cell lies, and where a picture goes in its cell, worked by hand.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "dusk/surface/surface.h"
#include "tools/dusk/cli.h"
#include "tools/dusk/sheet.h"

namespace dusk::cli {
namespace {

TEST(SheetLayoutTest, CellsKeepTheCanvassAspectAndTheGapsFrameThem) {
  const struct {
    Size canvas;
    std::uint32_t height;
    std::size_t columns, rows;
    Size cell, sheet;
  } cases[] = {
      {{640, 480}, 120, 4, 6, {160, 120}, {660, 748}},
      {{1000, 333}, 120, 2, 1, {360, 120}, {732, 128}},  // 360.36
      {{641, 480}, 120, 1, 0, {160, 120}, {168, 4}},     // 160.25; no name, the margin only
      {{642, 480}, 120, 1, 1, {161, 120}, {169, 128}},   // 160.5, halves up
      {{1, 16384}, 1, 3, 2, {1, 1}, {19, 14}},           // never narrower than a pixel
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.canvas.width << "x" << c.canvas.height);
    const std::optional<SheetLayout> layout = LayOutSheet(c.canvas, c.height, c.columns, c.rows);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->cell, c.cell);
    EXPECT_EQ(layout->sheet, c.sheet);
    EXPECT_EQ(layout->columns, static_cast<std::int32_t>(c.columns));
    EXPECT_EQ(layout->rows, static_cast<std::int32_t>(c.rows));
  }
  const SheetLayout layout = *LayOutSheet({640, 480}, 120, 4, 6);
  EXPECT_EQ(layout.Cell(0, 0), (Rect{4, 4, 164, 124}));
  EXPECT_EQ(layout.Cell(2, 3), (Rect{496, 252, 656, 372}));
  EXPECT_EQ(layout.Cell(5, 3), (Rect{496, 624, 656, 744}));  // the margin below it, 4 rows
}

TEST(SheetLayoutTest, ASheetPastThePictureLimitIsRefused) {
  const std::uint64_t limit = PictureLimit();
  SetPictureLimit(660 * 748);
  EXPECT_TRUE(LayOutSheet({640, 480}, 120, 4, 6));
  SetPictureLimit(660 * 748 - 1);
  EXPECT_FALSE(LayOutSheet({640, 480}, 120, 4, 6));
  SetPictureLimit(limit);
  // 16777224 x 1032 pixels; and counts no sheet could hold.
  EXPECT_FALSE(LayOutSheet({16384, 1}, 1024, 1, 1));
  const std::size_t tooMany = std::size_t{std::numeric_limits<std::int32_t>::max()} + 1;
  EXPECT_FALSE(LayOutSheet({640, 480}, 120, 4, tooMany));
  EXPECT_FALSE(LayOutSheet({640, 480}, 120, tooMany, 1));
}

TEST(SheetLayoutTest, PicturesAreFittedIntoTheirCellsAndCentred) {
  const struct {
    Size picture, cell;
    Rect at;
  } cases[] = {
      {{100, 50}, {160, 120}, {30, 35, 130, 85}},  // fits: as it is
      {{160, 120}, {160, 120}, {0, 0, 160, 120}},
      {{640, 480}, {160, 120}, {0, 0, 160, 120}},     // the cell's own aspect
      {{1920, 1080}, {160, 120}, {0, 15, 160, 105}},  // 90 rows
      {{300, 1000}, {160, 120}, {62, 0, 98, 120}},    // taller: 36 columns
      {{150, 121}, {160, 120}, {5, 0, 154, 120}},     // taller by a row: 149.25 columns
      {{161, 10}, {160, 120}, {0, 55, 160, 65}},      // 9.94 rows
      {{10000, 1}, {160, 120}, {0, 59, 160, 60}},     // at least one row
      {{2, 3}, {1, 10}, {0, 4, 1, 6}},                // 1.5 rows, halves up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.picture.width << "x" << c.picture.height);
    EXPECT_EQ(FitInCell(c.picture, c.cell), c.at);
  }
}

#ifdef _WIN32
// No PNG encoder here: the sheet is a usage error before any name is read.
TEST(SheetLayoutTest, RefusedWhereNoPngIsWritten) {
  const auto run = [](std::vector<std::string> words) {
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    return cli::Run(Program::kDusk, args);
  };
  EXPECT_EQ(run({"dusk", "variants", "-q", "--sheet", "sheet.png", "missing.bmp"}), kExitUsage);
  // Without it the same run reads the name and fails on it.
  EXPECT_EQ(run({"dusk", "variants", "-q", "missing.bmp"}), kExitFailed);
}
#endif

}  // namespace
}  // namespace dusk::cli
