// The contact sheet: its layout, the checks made before the run, and the
// rows drawn from the files the run left.
#include "tools/dusk/sheet.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "dusk/batch/recipe_pass.h"
#include "dusk/effects/scale_down.h"
#include "dusk/platform/file.h"
#include "tools/dusk/output_names.h"

namespace dusk::cli {
namespace {

namespace fs = std::filesystem;

// a x b / c to the nearest, halves up, at least 1.
std::int64_t Scaled(std::int64_t a, std::int64_t b, std::int64_t c) {
  // Adding c / 2 before the division rounds to the nearest: 120 x 642 / 480 is 160.5, and (77040 +
  // 240) / 480 gives 161. c must be positive.
  return std::max<std::int64_t>(1, (a * b + c / 2) / c);
}

}  // namespace

Rect SheetLayout::Cell(std::int32_t row, std::int32_t column) const {
  // One step is a cell and its gap: with cells 160 wide, column 3 starts at 4 + 3 x 164 = 496. The
  // right and bottom edges are exclusive.
  const std::int32_t left = kSheetGap + column * (cell.width + kSheetGap);
  const std::int32_t top = kSheetGap + row * (cell.height + kSheetGap);
  return {left, top, left + cell.width, top + cell.height};
}

std::optional<SheetLayout> LayOutSheet(Size canvas, std::uint32_t cellHeight, std::size_t columns,
                                       std::size_t rows) {
  // The counts are cast to 32 bits below, so larger ones are refused before anything is
  // multiplied.
  constexpr auto kMost = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  if (columns > kMost || rows > kMost) return std::nullopt;
  const std::int64_t height = cellHeight;
  const std::int64_t width = Scaled(height, canvas.width, canvas.height);
  // The last term is the gap that closes the row: 4 columns of 160 take 4 x 164 + 4 = 660.
  const std::int64_t sheetWidth = std::int64_t(columns) * (width + kSheetGap) + kSheetGap;
  const std::int64_t sheetHeight = std::int64_t(rows) * (height + kSheetGap) + kSheetGap;
  if (!PictureSizeAllowed(sheetWidth, sheetHeight)) return std::nullopt;
  return SheetLayout{{std::int32_t(width), std::int32_t(height)},
                     std::int32_t(columns),
                     std::int32_t(rows),
                     {std::int32_t(sheetWidth), std::int32_t(sheetHeight)}};
}

Rect FitInCell(Size picture, Size cell) {
  const std::int64_t w = picture.width;
  const std::int64_t h = picture.height;
  Size size = picture;
  // Pictures are only ever scaled down. For 150 x 121 in a 160 x 120 cell, 150 x 120 = 18000 is
  // less than 121 x 160 = 19360, so the height fills the cell and the width is 149.25, rounded to
  // 149; centring then leaves 5 columns on the left.
  if (w > cell.width || h > cell.height) {
    // The picture is the wider of the two when w / h >= cell's width / height.
    if (w * cell.height >= h * cell.width) {
      size = {cell.width, std::int32_t(Scaled(h, cell.width, w))};
    } else {
      size = {std::int32_t(Scaled(w, cell.height, h)), cell.height};
    }
  }
  const std::int32_t left = (cell.width - size.width) / 2;
  const std::int32_t top = (cell.height - size.height) / 2;
  return {left, top, left + size.width, top + size.height};
}

std::string SheetPathProblem(std::string_view path, std::string_view outputFolder) {
  const fs::path file(platform::SystemName(path));
  std::error_code error;
  // The error_code overloads don't throw: a path that cannot be examined counts as no folder, and
  // the checks go on.
  if (!file.has_filename() || fs::is_directory(file, error)) return "names a folder";
  const fs::path folder = file.parent_path();
  // An empty parent means a bare file name, which goes into the current folder.
  if (folder.empty() || fs::is_directory(folder, error)) return {};
  if (fs::exists(folder, error)) return "not in a folder: " + folder.string() + " is a file";
  // The output folder may be missing now because the run makes it; both paths go through
  // CollisionKey so that they are compared in the same form.
  if (!outputFolder.empty() && CollisionKey(folder.string()) == CollisionKey(outputFolder)) {
    return {};
  }
  return "its folder does not exist: " + folder.string();
}

bool CanPutFileAt(std::string_view path) {
  platform::FileReplacement probe;  // removes its temporary file, committing nothing
  return probe.Begin(path);
}

// Must succeed before AddRow or Write, which work on the surface created here.
bool ContactSheet::Start() {
  if (sheet_.Create(layout_.sheet.width, layout_.sheet.height) != 0) return false;
  Pixel32* pixels = sheet_.GetImpl()->GetPixels();
  std::fill(pixels, pixels + std::size_t(layout_.sheet.width) * std::size_t(layout_.sheet.height),
            kSheetBackground);
  return true;
}

bool ContactSheet::Put(std::int32_t row, std::int32_t column, const Surface& picture) {
  const Rect cell = layout_.Cell(row, column);
  Size size;
  picture.GetSize(size.width, size.height);
  // FitInCell answers relative to the cell, so the cell's corner is added to place the picture on
  // the sheet.
  const Rect at = FitInCell(size, layout_.cell);
  const Rect to{cell.left + at.left, cell.top + at.top, cell.left + at.right, cell.top + at.bottom};
  return ScaleDownArea(sheet_, to, picture) == 0;
}

// The picture loaded as the run loads it: only the canvas's part when it
// goes at the top-left corner of a canvas of fixed size, so a picture
// damaged below that part shows as its variants do.
bool ContactSheet::PutInput(std::int32_t row, std::string_view input) {
  constexpr std::int32_t kAll = std::numeric_limits<std::int32_t>::max();
  const Size canvas = recipe_.canvas;
  const bool byRegion = !recipe_.fit && recipe_.place == Placement::kTopLeft;
  // The other placements ask for everything up to the largest coordinate, since centring and
  // fitting depend on the picture's full size.
  const Rect region = byRegion ? Rect{0, 0, canvas.width, canvas.height} : Rect{0, 0, kAll, kAll};
  Surface picture;
  if (picture.LoadRegion(std::string(input), region) != 0) return false;
  // A fitted picture needs no canvas here: Put scales it into the cell with its aspect kept.
  if (recipe_.fit) return Put(row, 0, picture);
  Size size;
  picture.GetSize(size.width, size.height);
  std::int32_t x = 0;
  std::int32_t y = 0;
  if (recipe_.place == Placement::kCenter) {
    // A picture larger than the canvas gives a negative offset, which the shift rounds down: 640 -
    // 645 = -5 becomes -3, where a division by 2 would give -2. The subtraction is done in 64
    // bits.
    x = static_cast<std::int32_t>((std::int64_t{canvas.width} - size.width) >> 1);
    y = static_cast<std::int32_t>((std::int64_t{canvas.height} - size.height) >> 1);
  }
  // The picture is put on a surface of the canvas's size first, so the cell shows it cropped or
  // surrounded as on the canvas.
  Surface placed;
  if (placed.Create(canvas.width, canvas.height) != 0) return false;
  placed.Blt(picture, x, y);
  return Put(row, 0, placed);
}

bool ContactSheet::AddRow(std::int32_t row, std::string_view input, std::string_view stem) {
  bool whole = PutInput(row, input);
  for (std::size_t i = 0; i < recipe_.variants.size(); ++i) {
    Surface variant;
    // whole is tested last so that a failed cell doesn't stop the later ones from being loaded and
    // drawn. Column 0 holds the input, hence i + 1.
    whole = variant.Load(std::string(stem) + recipe_.variants[i].suffix) == 0 &&
            Put(row, static_cast<std::int32_t>(i + 1), variant) && whole;
  }
  return whole;
}

std::int32_t ContactSheet::Write(std::string_view fileName) const {
  return WriteRgbPng(sheet_, fileName, recipe_.pngLevel);
}

}  // namespace dusk::cli
