// The contact sheet of a dusk variants run: checked whole before the run,
// then made from the files the run left.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dusk/batch/recipe.h"
#include "tools/dusk/commands.h"
#include "tools/dusk/sheet.h"

namespace dusk::cli {

// What the sheet is asked to be.
struct SheetRequest {
  std::string file;
  std::uint32_t cellHeight = kDefaultSheetHeight;
  std::string outputFolder;  // -o, which the run makes; "" for none
  std::string list;          // the list file the names come from; "" or "-" for none
  bool quiet = false;
};

// A name of the run as the sheet sees it.
struct SheetName {
  std::size_t index = 0;  // in the run's names
  std::string_view input;
  // It has a row: the shard's names, the command's own outputs aside.
  bool hasRow = false;
  // Its input and outputs are files of the run or of another shard of it.
  bool hasFiles = false;
  std::string stem;  // its outputs without their suffixes
};

// Gives each name of the run to visit, in order from the first; false, with
// the message said, when the names could not all be read.
using SheetNames = std::function<bool(const std::function<void(const SheetName&)>& visit)>;

// The sheet's layout; nothing, with the reason said, when the sheet would
// pass the picture limit, is an input, an output or the list of the run, or
// its path cannot hold a file (CanPutFileAt is left for once the output
// folder is made).
std::optional<SheetLayout> PlanSheet(const Context& context, const SheetRequest& request,
                                     const SheetNames& names, const BatchRecipe& recipe);

// Draws the row of every name with drawn(i) (written or kept), the others
// gray, and writes the sheet; false, with the reason said, when it is not
// written.
bool WriteSheet(const Context& context, const SheetRequest& request, const SheetLayout& layout,
                const SheetNames& names, const std::function<bool(std::size_t)>& drawn,
                const BatchRecipe& recipe);

}  // namespace dusk::cli
