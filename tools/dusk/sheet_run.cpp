// The contact sheet around a run: the checks that stop the run before it
// begins, and the sheet drawn from the files once it is done.
#include "tools/dusk/sheet_run.h"

#include "dusk/surface/surface_results.h"
#include "tools/dusk/output_names.h"
#include "tools/dusk/printable.h"

namespace dusk::cli {
namespace {

std::string Count(std::size_t count, const char* what) {
  return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// Whether key is the name's input or one of its outputs.
bool IsFileOf(const std::string& key, const SheetName& name, const BatchRecipe& recipe) {
  if (CollisionKey(name.input) == key) return true;
  const std::string& stem = name.stem;
  for (const RecipeVariant& variant : recipe.variants) {
    if (CollisionKey(stem + variant.suffix) == key) return true;
  }
  return false;
}

}  // namespace

// The cheap checks of the path and the list come first, then one walk over all the names, and the
// layout last because it needs their number of rows.
std::optional<SheetLayout> PlanSheet(const Context& context, const SheetRequest& request,
                                     const SheetNames& names, const BatchRecipe& recipe) {
  auto refuse = [&](const std::string& why) {
    context.Error() << "--sheet " << Printable(request.file) << ": " << Printable(why)
                    << "; nothing written\n";
    return std::nullopt;
  };
  const std::string problem = SheetPathProblem(request.file, request.outputFolder);
  if (!problem.empty()) return refuse(problem);
  const std::string key = CollisionKey(request.file);
  // "-" is standard input, not a file the sheet could overwrite.
  if (!request.list.empty() && request.list != "-" && CollisionKey(request.list) == key) {
    return refuse("is the list of names");
  }
  std::size_t rows = 0;
  std::string fileOf;  // the first name the sheet is a file of
  const bool read = names([&](const SheetName& name) {
    // Rows and files are judged apart: a name with files but no row, such as another shard's, adds
    // nothing to the height yet can still refuse the sheet.
    rows += name.hasRow;
    if (fileOf.empty() && name.hasFiles && IsFileOf(key, name, recipe)) {
      // input is only a view, so it is copied to outlast the visit.
      fileOf = std::string(name.input);
    }
  });
  // names has already said why it failed.
  if (!read) return std::nullopt;
  if (!fileOf.empty()) return refuse("is " + fileOf + " or one of its outputs");
  std::optional<SheetLayout> layout =
      LayOutSheet(recipe.canvas, request.cellHeight, recipe.variants.size() + 1, rows);
  if (!layout) {
    return refuse("a sheet of " + Count(rows, "name") + " would pass the picture limit (" +
                  std::to_string(PictureLimit()) +
                  " pixels); take fewer names (--shard), a lower --sheet-height or a larger "
                  "--picture-limit");
  }
  return layout;
}

// The names must give the same rows as they gave PlanSheet, whose count sized the layout.
bool WriteSheet(const Context& context, const SheetRequest& request, const SheetLayout& layout,
                const SheetNames& names, const std::function<bool(std::size_t)>& drawn,
                const BatchRecipe& recipe) {
  ContactSheet sheet(layout, recipe);
  if (!sheet.Start()) {
    context.Error() << Printable(request.file) << ": no memory for the contact sheet\n";
    return false;
  }
  std::int32_t row = 0;
  std::size_t blank = 0;
  const bool read = names([&](const SheetName& name) {
    if (!name.hasRow) return;
    // A name that was not drawn keeps its gray row without counting as blank; blank counts rows
    // where a file that should be there did not load.
    if (drawn(name.index) && !sheet.AddRow(row, name.input, name.stem)) ++blank;
    // Advances even when nothing was drawn, so each later name keeps its planned row.
    ++row;
  });
  if (!read) {
    context.Error() << Printable(request.file) << ": no contact sheet written\n";
    return false;
  }
  const auto result = static_cast<SaveResult>(sheet.Write(request.file));
  if (result != SaveResult::kSaved) {
    context.Error() << Printable(request.file) << ": "
                    << Printable(WriteFailure(request.file, result)) << "\n";
    return false;
  }
  // Gray cells are reported even when quiet, but the sheet is written and the result stays true.
  if (blank != 0) {
    context.Error() << Printable(request.file) << ": " << Count(blank, "row")
                    << " with gray cells: files that did not load\n";
  }
  if (!request.quiet) {
    context.Error() << Printable(request.file) << ": contact sheet of "
                    << Count(std::size_t(row), "name") << ", " << layout.sheet.width << " x "
                    << layout.sheet.height << "\n";
  }
  return true;
}

}  // namespace dusk::cli
