// The batch engine and the picture probe. The engine runs without the GIL:
// its reports are kept in C++ and become Python objects once it returns.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dusk/batch/batch.h"
#include "dusk/surface/picture_info.h"
#include "dusk/surface/surface_results.h"
#include "python/binding.h"

namespace dusk::python {
namespace {

// One name's outcome, as run_variants returns it.
struct ItemResult {
  // RunVariants sorts by this, since the reports are gathered in the order they arrive.
  std::size_t index = 0;
  // A string of its own, because the result lives on in Python after the engine and its report are
  // gone.
  std::string name;
  std::int32_t loadResult = 0;
  std::int32_t saveResult = 0;
  // Filled by ReasonsOf while the engine runs, so it holds C++ strings and no Python objects.
  std::vector<std::string> reasons;
};

// The match is exact, so "Center" is refused as well.
Placement PlacementOf(const std::string& place) {
  if (place == "top-left") return Placement::kTopLeft;
  if (place == "center") return Placement::kCenter;
  throw py::value_error("place is \"top-left\" or \"center\", not \"" + place + "\"");
}

// Accepts the text ExtensionOf gives for a format, in that exact case. It says nothing of whether
// this build can write the format; RecipeOf asks CanWrite for that.
OutputFormat FormatOf(const std::string& format) {
  for (OutputFormat f :
       {OutputFormat::kBmp, OutputFormat::kPng, OutputFormat::kKbi, OutputFormat::kWebp}) {
    if (format == ExtensionOf(f)) return f;
  }
  throw py::value_error("format is \"bmp\", \"png\", \"kbi\" or \"webp\", not \"" + format + "\"");
}

using Canvas = std::pair<std::int32_t, std::int32_t>;

// Turns one Python tuple into a recipe's variant. A wrong shape or type raises TypeError, and a
// number out of range raises ValueError. The format is needed because it decides the suffix's
// extension.
RecipeVariant VariantOf(const py::handle& item, OutputFormat format) {
  using Parts = std::tuple<std::string, std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>,
                           std::uint32_t>;
  // The borrow checks nothing, so t may not be a tuple yet. The test inside the try comes first
  // there, and its short circuit keeps t.size() from being asked of another type.
  const auto t = py::reinterpret_borrow<py::tuple>(item);
  Parts parts;
  try {
    if (!py::isinstance<py::tuple>(item) || t.size() < 3 || t.size() > 4) throw py::cast_error();
    // The first three items are packed again because Parts has no place for the optional suffix. A
    // negative multiplier does not fit the unsigned type, so it fails this cast and ends as the
    // TypeError, while 300 fits and is refused further down.
    parts = py::make_tuple(t[0], t[1], t[2]).cast<Parts>();
    if (t.size() == 4 && !py::isinstance<py::str>(t[3])) throw py::cast_error();
  } catch (const py::cast_error&) {
    throw py::type_error(
        "a variant is (name, (red, green, blue), saturation[, suffix]), "
        "multipliers and saturation 0-256");
  }
  const auto& [name, tint, saturation] = parts;
  const auto [red, green, blue] = tint;
  RecipeVariant v{name, {red, green, blue}, saturation, ""};
  // The values are unsigned, so the upper bound is the whole check. 256 itself is allowed, being
  // the full weight.
  if (red > 256 || green > 256 || blue > 256) {
    throw py::value_error("variant " + v.name + ": a tint's multiplier is 0-256");
  }
  if (v.saturation > kFullSaturation) {
    throw py::value_error("variant " + v.name + ": a saturation is 0-256");
  }
  const std::string extension = "." + std::string(ExtensionOf(format));
  // For a variant named "night" and format "png" the default is "_night.png". A fourth item
  // replaces the whole suffix, extension included.
  v.suffix = t.size() == 4 ? t[3].cast<std::string>() : "_" + v.name + extension;
  // The extension compared includes its dot, and case counts: with "png", both "_npng" and
  // "_n.PNG" are refused. This keeps a file's name in step with the format it is written in.
  if (!v.suffix.ends_with(extension)) {
    throw py::value_error("variant " + v.name + ": its suffix ends in " + extension);
  }
  return v;
}

// Checks and gathers the recipe that Variants and RunVariants share. It works on Python objects,
// so it must be called with the GIL held.
BatchRecipe RecipeOf(Canvas canvas, bool fit, const std::string& place, const std::string& format,
                     const std::optional<py::sequence>& variants) {
  // Checked even with fit, so the canvas must be valid whether or not it decides the size.
  if (canvas.first < 1 || canvas.second < 1) throw py::value_error("a canvas side is below 1");
  BatchRecipe recipe;
  recipe.canvas = {canvas.first, canvas.second};
  recipe.fit = fit;
  recipe.place = PlacementOf(place);
  // Set before the variants are read, because VariantOf and DefaultVariants both build suffixes
  // from it.
  recipe.format = FormatOf(format);
  if (!CanWrite(recipe.format)) throw py::value_error("this build cannot write " + format);
  if (variants) {
    // An empty sequence is an error and not a request for the defaults; only None, which arrives
    // as an empty optional, gives those.
    if (variants->size() == 0) throw py::value_error("a recipe has at least one variant");
    for (const py::handle item : *variants)
      recipe.variants.push_back(VariantOf(item, recipe.format));
  } else {
    recipe.variants = DefaultVariants(OutputCodePage(), recipe.format);
  }
  return recipe;
}

// Makes the variants of a picture in memory, with no file written. The format is fixed to "bmp",
// so a suffix given in a variant is checked against ".bmp" although the result is keyed by the
// variant's name.
py::dict Variants(const PySurface& picture, Canvas canvas, bool fit, const std::string& place,
                  const std::optional<py::sequence>& variants) {
  const BatchRecipe recipe = RecipeOf(canvas, fit, place, "bmp", variants);
  py::dict made;
  for (const RecipeVariant& v : recipe.variants) {
    // The dict has one place per name, so a second variant of that name would replace the first
    // without a word.
    if (made.contains(v.name)) throw py::value_error("two variants are named " + v.name);
    // With the GIL held: no other thread may change the picture meanwhile.
    PySurface out;
    if (MakeVariant(picture.surface, recipe, v, out.surface) != 0) throw std::bad_alloc();
    // The surface is moved into the new Python object, which spares a copy of its pixels; out is
    // not used after this.
    made[py::str(v.name)] = py::cast(std::move(out));
  }
  return made;
}

// Why a name fell short: the load's cause (asked of ProbePicture, as the
// engine's codes do not name it), a lack of memory, a name too long, the
// save's cause.
std::vector<std::string> ReasonsOf(const BatchItem& item) {
  std::vector<std::string> reasons;
  // This reason stands alone: the codes and the memory flag are not looked at for such a name.
  if (item.nameTooLong) {
    reasons.emplace_back("name too long");
    return reasons;
  }
  if (item.loadResult != 0) {
    // Looks at the file a second time, after the engine failed on it. If the probe finds nothing
    // wrong with it, the failure is put down to memory.
    const LoadFailure cause = ProbePicture(item.name).failure;
    reasons.emplace_back(
        LoadFailureName(cause == LoadFailure::kNone ? LoadFailure::kNoMemory : cause));
  }
  if (item.noMemory) reasons.emplace_back("no memory");
  if (item.saveResult != 0) {
    reasons.emplace_back(SaveResultName(static_cast<SaveResult>(item.saveResult)));
  }
  return reasons;
}

// Prepares everything that needs Python first, runs the engine without the GIL, then raises or
// returns with the GIL held again. Bad arguments therefore raise before any file is written.
std::vector<ItemResult> RunVariants(const std::vector<std::string>& names,
                                    const std::string& output, std::uint32_t workers, Canvas canvas,
                                    bool fit, const std::string& place, const std::string& format,
                                    bool writeFailures, const std::optional<py::sequence>& variants,
                                    std::int32_t pngLevel) {
  BatchOptions options;
  options.outputPrefix = output;
  options.workers = workers;
  options.page = OutputCodePage();
  options.writeFailures = writeFailures;
  options.recipe = RecipeOf(canvas, fit, place, format, variants);
  // Here -1 leaves the level to the encoder, so the range starts one below the real levels.
  if (pngLevel < -1 || pngLevel > 9) throw py::value_error("png_level is -1 or 0-9");
  options.recipe.pngLevel = pngLevel;
  std::vector<ItemResult> items;
  items.reserve(names.size());
  // The callback runs while the GIL is released, so it stores plain C++ values. It holds items by
  // reference, which works because items outlives the run.
  options.onItemDone = [&items](const BatchItem& item) {
    items.push_back(
        {item.index, std::string(item.name), item.loadResult, item.saveResult, ReasonsOf(item)});
  };
  // Declared outside the block so that the count can be tested once the GIL is back.
  std::size_t unreported = 0;
  {
    py::gil_scoped_release unlocked;
    // The names and options are C++ values by now, converted before the GIL was let go; the Python
    // sequence of variants is not touched here.
    unreported = RunBatchNames(names, options);
  }
  // One or more names without a report make the whole call a MemoryError, and the reports that did
  // arrive are dropped.
  if (unreported != 0) throw std::bad_alloc();
  std::sort(items.begin(), items.end(),
            [](const ItemResult& a, const ItemResult& b) { return a.index < b.index; });
  return items;
}

// The object of `dusk info --json`: every key there, None where unknown.
// The kind and form of a kind's report name, as dusk info --json splits
// them: "kbi (raw)" is kind kbi, form raw.
std::pair<std::string, std::string> KindAndForm(PictureKind kind) {
  std::string name(PictureKindName(kind));
  std::string form;
  if (const std::size_t open = name.find(" ("); open != std::string::npos) {
    // For "kbi (raw)" the bracket is found at 3, so the form starts at 5 and is 9 - 3 - 3 = 3
    // letters long, "raw". This must come before the resize, which cuts the name down to "kbi".
    form = name.substr(open + 2, name.size() - open - 3);
    name.resize(open);
  }
  return {name, form};
}

py::dict InfoOf(const std::string& name, const PictureInfo& info) {
  // Any failure but a missing file counts as found, so a damaged picture still reports its size in
  // bytes and its kind.
  const bool found = info.failure != LoadFailure::kMissing;
  const bool known = found && info.kind != PictureKind::kUnknown;
  // One side other than zero is enough for both to be given; None stands for a size that was not
  // learnt.
  const bool sized = info.width != 0 || info.height != 0;
  auto [kind, form] = KindAndForm(info.kind);
  // The form in the kind's own name goes first, and the probe's is used where the name has none.
  if (form.empty()) form = info.form;
  // Both arguments are built before the choice is made, so each value must be convertible even
  // when None is returned in its place.
  const auto orNone = [](bool present, py::object value) { return present ? value : py::none(); };
  py::dict d;
  d["file"] = name;
  d["found"] = orNone(found, py::str(info.archive.empty() ? "disk" : "archive"));
  d["archive"] = orNone(!info.archive.empty(), py::str(info.archive));
  d["kind"] = orNone(found, py::str(kind));
  d["form"] = orNone(!form.empty(), py::str(form));
  d["width"] = orNone(sized, py::int_(info.width));
  d["height"] = orNone(sized, py::int_(info.height));
  d["alpha"] = orNone(known, py::bool_(info.hasAlpha));
  d["bytes"] = orNone(found, py::int_(info.fileSize));
  d["scrambled"] = orNone(found, py::bool_(info.scrambled));
  d["loads"] = info.failure == LoadFailure::kNone;
  d["reason"] = orNone(info.failure != LoadFailure::kNone,
                       py::str(std::string(LoadFailureName(info.failure))));
  return d;
}

py::list Kinds() {
  py::list kinds;
  for (const PictureKindAbility& a : PictureKindAbilities()) {
    const auto [kind, form] = KindAndForm(a.kind);
    py::dict d;
    d["kind"] = kind;
    // Both arms are made py::object because None and a str are different C++ types, which the
    // conditional could not join.
    d["form"] = form.empty() ? py::object(py::none()) : py::object(py::str(form));
    d["reads"] = a.reads;
    d["writes"] = a.writes;
    kinds.append(std::move(d));
  }
  return kinds;
}

py::dict Probe(const py::object& name) {
  // Done before the GIL is released, since it reads a Python object and may raise TypeError.
  const std::string file = FileName(name);
  PictureInfo info;
  {
    py::gil_scoped_release unlocked;
    info = ProbePicture(file);
  }
  // The dict is built after the block, with the GIL held again.
  return InfoOf(file, info);
}

}  // namespace

void AddBatch(py::module_& m) {
  // No constructor is bound and the fields are read-only, so Python code gets these objects from
  // run_variants alone.
  py::class_<ItemResult>(m, "BatchItem", "What became of one name of run_variants.")
      .def_readonly("index", &ItemResult::index, "The name's place in the names given.")
      .def_readonly("name", &ItemResult::name, "The name, as given.")
      .def_readonly("load_result", &ItemResult::loadResult,
                    "0 loaded, else the load's code (1 for every cause but a kbi file's).")
      .def_readonly("save_result", &ItemResult::saveResult,
                    "0 every file written, else the SaveResult of the first that was not.")
      .def_readonly("reasons", &ItemResult::reasons,
                    "Why it fell short, in the library's words (\"damaged\", \"no memory\", "
                    "\"name too long\", a save's cause); empty when all went well.")
      .def("__repr__", [](const ItemResult& item) {
        return "<dusk.BatchItem " + item.name + ": load " + std::to_string(item.loadResult) +
               ", save " + std::to_string(item.saveResult) + ">";
      });
  // The BatchItem class is registered above so that pybind11 can name it in this signature. The
  // default canvas becomes a Python tuple once, at this point, and not at each call.
  m.def("run_variants", &RunVariants, py::arg("names"), py::kw_only(), py::arg("output") = "",
        py::arg("workers") = 0, py::arg("canvas") = Canvas{kCanvasWidth, kCanvasHeight},
        py::arg("fit") = false, py::arg("place") = "top-left", py::arg("format") = "bmp",
        py::arg("write_failures") = true, py::arg("variants") = py::none(),
        py::arg("png_level") = -1,
        "The batch job on names: for each, its variants (None: day, evening and night), "
        "written as output + the name's stem + each suffix. canvas is (width, height), or each "
        "picture's own size with fit; place \"top-left\" or \"center\"; format \"bmp\", "
        "\"png\" or \"kbi\"; a variant is (name, (red, green, blue), saturation[, suffix]), "
        "multipliers and saturation 0-256, the suffix \"_\" + name + \".\" + format unless "
        "given; png_level the PNG files' compression, 0-9 or -1 for the encoder's own; "
        "workers 0 for every processor. A picture that does not load still gets its black "
        "files unless write_failures is False. Runs without the GIL. A list of BatchItem, in "
        "the order of names.");
  m.def("variants", &Variants, py::arg("picture"), py::kw_only(),
        py::arg("canvas") = Canvas{kCanvasWidth, kCanvasHeight}, py::arg("fit") = false,
        py::arg("place") = "top-left", py::arg("variants") = py::none(),
        "The variants run_variants makes of one picture in memory, as a dict of name to "
        "Surface: the pixels its files hold (a kbi file's, or a bitmap's red, green and blue), "
        "alpha 255. The recipe's arguments are run_variants'; an empty picture stands for one "
        "that did not load.");
  m.def("probe_picture", &Probe, py::arg("name"),
        "What `dusk info --json` tells of a file, as a dict with its keys (None for null).");
  m.def("picture_kinds", &Kinds,
        "The kinds of picture and what this build does with each, as `dusk info --kinds "
        "--json` gives them: a list of dicts of kind, form (None but for kbi's two), reads "
        "and writes.");
}

}  // namespace dusk::python
