// dusk variants: its options, the names it reads and the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dusk/batch/recipe.h"
#include "dusk/platform/codepage.h"
#include "tools/dusk/commands.h"
#include "tools/dusk/run_names.h"
#include "tools/dusk/shard.h"

namespace dusk::cli {

// The most workers -j takes is kJobsPerProcessor for each processor the
// process may use, and never less than kMinJobsBound: more workers than that
// only add threads and buffers waiting for a processor, while a machine of one
// or two processors still gets a few workers to overlap slow reads.
inline constexpr std::uint32_t kJobsPerProcessor = 4;
inline constexpr std::uint32_t kMinJobsBound = 16;
// The longest side --canvas takes: a canvas of two such sides is still a
// picture the library loads.
inline constexpr std::uint32_t kMaxCanvasSide = 16384;

struct VariantsArgs {
  std::vector<std::string> names;  // "-" reads names from standard input there
  std::string list;                // "-": standard input
  std::string output;
  std::string jobs;  // -j, else DUSK_JOBS, else the processors
  std::string shard;
  bool lines = false;  // one name per line
  bool nul = false;    // NUL-separated
  bool keepFolders = false;
  bool blackForFailures = false;
  bool noClobber = false;
  bool quiet = false;
  bool verbose = false;
  bool outputGiven = false;
  bool shardGiven = false;  // --shard given, even as an empty value
  // The recipe; empty: today's job.
  std::string canvas;                 // WxH or "fit"
  std::string place;                  // "top-left" or "center"
  std::vector<std::string> variants;  // NAME=R,G,B[,SATURATION], replacing the defaults
  std::string format;                 // "bmp", "png", "kbi" or "webp"
  std::string pngLevel;
  std::string webpQuality;  // empty: lossless
  std::string suffixTemplate;
  bool asciiNames = false;  // the defaults' labels day, evening and night
  std::string sheet;        // the contact sheet's file; empty: none
  bool sheetGiven = false;
  std::string sheetHeight;  // its cells' height
  std::string recipeFile;   // --recipe: settings of the recipe options not given
};

// The most workers of a process that may use the given processors.
std::uint32_t JobsBound(std::uint32_t processors);

// A whole number of workers from 1 to bound; nothing for any other text.
std::optional<std::uint32_t> ParseJobs(std::string_view text, std::uint32_t bound);

// A contact sheet's cell height, 1 to kMaxSheetHeight; kDefaultSheetHeight
// for no text.
std::optional<std::uint32_t> ParseSheetHeight(std::string_view text);

// A canvas's WIDTHxHEIGHT, each side from 1 to kMaxCanvasSide.
std::optional<Size> ParseCanvasSize(std::string_view text);
// A saturation from 0 to 1 in decimal (at most six places) as the nearest
// 1/256 step, halves up: "0.5" gives 128, "1" 256.
std::optional<std::uint32_t> ParseSaturation(std::string_view text);
// NAME=R,G,B[,SATURATION]; its suffix is left empty.
std::optional<RecipeVariant> ParseVariant(std::string_view text);
// What a suffix template puts after the stem, its placeholders {variant}
// and {ext} kept: nothing unless it begins with {stem}, holds {variant} once,
// ends in .{ext} and has no other brace and no folder separator.
std::optional<std::string> TemplateSuffix(std::string_view pattern);
// The recipe the options give, every suffix made for page; nothing, with
// the message said, for a bad value.
std::optional<BatchRecipe> ParseRecipe(const Context& context, const VariantsArgs& args,
                                       platform::CodePage page);

// The run over names of the given shard on jobs workers (at most one per
// name), names opened (RunNames::Open) and read again for each pass; its
// exit status.
int WriteVariants(const Context& context, const VariantsArgs& args, RunNames& names,
                  const Shard& shard, std::uint32_t jobs, const BatchRecipe& recipe);

}  // namespace dusk::cli
