// The contact sheet of dusk variants (--sheet): one row per name, the
// picture on its canvas and then each of its variants, every one scaled
// down by area averaging into a cell of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dusk/base/types.h"
#include "dusk/batch/recipe.h"
#include "dusk/surface/surface.h"

namespace dusk::cli {

inline constexpr std::uint32_t kDefaultSheetHeight = 120;
inline constexpr std::uint32_t kMaxSheetHeight = 1024;
// Between the cells and around them.
inline constexpr std::int32_t kSheetGap = 4;
// The gaps, the parts of a cell its picture leaves, and the cells of a name
// that failed.
inline constexpr Pixel32 kSheetBackground = 0xFF808080u;

// Row r, column c is the cell at (gap + c x (cell width + gap), gap + r x
// (cell height + gap)).
struct SheetLayout {
  Size cell;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  Size sheet;

  Rect Cell(std::int32_t row, std::int32_t column) const;
};

// Cells cellHeight high and as wide as canvas's aspect gives (the nearest
// whole width, halves up, at least 1); nothing when the sheet would break
// PictureSizeAllowed.
std::optional<SheetLayout> LayOutSheet(Size canvas, std::uint32_t cellHeight, std::size_t columns,
                                       std::size_t rows);

// Where a picture goes in a cell, relative to the cell: as it is when it
// fits, else scaled down to fill the cell's width or height with its aspect
// kept (the other side the nearest whole size, halves up, at least 1);
// centred, halves rounded down.
Rect FitInCell(Size picture, Size cell);

// Why nothing could be written at path, checked before the run; empty when
// it can. A missing folder is refused unless it is outputFolder, which the
// run makes.
std::string SheetPathProblem(std::string_view path, std::string_view outputFolder);
// Whether a file can be put at path now: a temporary file made beside it and
// removed again.
bool CanPutFileAt(std::string_view path);

// The sheet in memory, filled one row at a time.
class ContactSheet {
 public:
  ContactSheet(const SheetLayout& layout, const BatchRecipe& recipe)
      : layout_(layout), recipe_(recipe) {}

  // The sheet all background; false without memory for it.
  bool Start();
  // Row row: input on its canvas as the recipe places it, then the files
  // stem + each variant's suffix. A cell whose picture does not load (or
  // finds no memory) stays background; false when one did.
  bool AddRow(std::int32_t row, std::string_view input, std::string_view stem);
  // The sheet as a PNG file; a SaveResult value.
  std::int32_t Write(std::string_view fileName) const;

 private:
  bool Put(std::int32_t row, std::int32_t column, const Surface& picture);
  bool PutInput(std::int32_t row, std::string_view input);

  const SheetLayout layout_;
  const BatchRecipe& recipe_;
  Surface sheet_;
};

}  // namespace dusk::cli
