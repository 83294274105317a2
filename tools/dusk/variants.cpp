// dusk variants: the batch job for people, on one machine or many.
#include <cstdlib>
#include <memory>

#include "dusk/batch/batch.h"
#include "tools/dusk/cli.h"
#include "tools/dusk/commands.h"
#include "tools/dusk/console.h"
#include "tools/dusk/printable.h"
#include "tools/dusk/recipe_file.h"
#include "tools/dusk/sheet.h"
#include "tools/dusk/variants.h"

namespace dusk::cli {
namespace {

// The workers: -j, else DUSK_JOBS, else every processor the process may use.
std::optional<std::uint32_t> Jobs(const Context& context, const VariantsArgs& args) {
  const char* variable = std::getenv("DUSK_JOBS");
  // -j wins over the variable, and a variable set to nothing counts as not set: DUSK_JOBS=8 with
  // -j 2 takes the 2.
  const bool fromEnvironment = args.jobs.empty() && variable != nullptr && *variable != '\0';
  const std::uint32_t processors = AvailableProcessors();
  // The default needs no check against the bound, which is never below the number of processors.
  if (args.jobs.empty() && !fromEnvironment) return processors;
  const std::string text = fromEnvironment ? variable : args.jobs;
  // Two processors give 16, as 2 * 4 is below the minimum; eight give 32.
  const std::uint32_t bound = JobsBound(processors);
  const std::optional<std::uint32_t> jobs = ParseJobs(text, bound);
  if (!jobs) {
    // The message names where the text came from, so a user who never typed -j knows to look at
    // the environment.
    context.Error() << (fromEnvironment ? "DUSK_JOBS" : "-j")
                    << ": must be a whole number from 1 to " << bound << " (" << kJobsPerProcessor
                    << " per processor this process may use, at least " << kMinJobsBound
                    << "), not '" << Printable(text) << "'\n";
  }
  return jobs;
}

// The usage errors that need no names read; kExitOk when there is none.
int CheckUsage(const Context& context, const VariantsArgs& args) {
  // Each comparison adds 0 or 1. A second "-" is refused because the first one already reads
  // standard input to its end.
  std::size_t dashes = 0;
  for (const std::string& name : args.names) dashes += name == "-";
  // The chain stops at the first mistake found, so one message is said however many there are.
  if (!args.names.empty() && !args.list.empty()) {
    context.Error() << "give names or --list, not both\n";
  } else if (dashes > 1) {
    context.Error() << "- (standard input) given more than once\n";
  } else if (args.outputGiven && args.output.empty()) {
    // outputGiven tells an empty -o from no -o at all, which the empty string alone cannot.
    context.Error() << "-o: give a folder\n";
  } else if (args.keepFolders && args.output.empty()) {
    // An empty -o was caught above, so here the option was not given. The same holds for --sheet
    // in the --sheet-height check below.
    context.Error() << "--keep-folders needs -o DIR\n";
  } else if (args.sheetGiven && args.sheet.empty()) {
    context.Error() << "--sheet: give a file\n";
  } else if (!args.sheetHeight.empty() && args.sheet.empty()) {
    context.Error() << "--sheet-height needs --sheet FILE\n";
  } else if (!ParseSheetHeight(args.sheetHeight)) {
    // No text stands for the default height, so a run without --sheet-height does not end up here.
    context.Error() << "--sheet-height: must be a whole number from 1 to " << kMaxSheetHeight
                    << ", not '" << args.sheetHeight << "'\n";
  } else if (!args.sheet.empty() && !CanWrite(OutputFormat::kPng)) {
    // PNG is asked for whatever --format says, since the sheet is a PNG file even when the
    // variants are not.
    context.Error() << "--sheet: this build writes no PNG files\n";
  } else {
    return kExitOk;
  }
  return kExitUsage;
}

// Checks the options from the cheapest up and opens the names only when all of them hold, so a
// usage error reads no list. args is not const because the recipe file may still fill it in.
int RunVariants(const Context& context, const CLI::App& sub, VariantsArgs& args) {
  // Without --shard a default Shard is held, so an empty optional can only mean text that did not
  // parse.
  const std::optional<Shard> shard = args.shardGiven ? ParseShard(args.shard) : Shard{};
  if (!shard) {
    context.Error() << "--shard takes K/N with 0 <= K < N, not '" << Printable(args.shard) << "'\n";
    return kExitUsage;
  }
  const std::optional<std::uint32_t> jobs = Jobs(context, args);
  // Jobs has already said what was wrong, so only the status is left to give. The checks below
  // that return kExitUsage silently work the same way.
  if (!jobs) return kExitUsage;
  if (const int usage = CheckUsage(context, args); usage != kExitOk) return usage;
  // Must come before ParseRecipe, which reads the settings from args; sub comes along because an
  // option given on the command line wins over the file.
  if (!ApplyRecipeFile(context, sub, args)) return kExitUsage;
  const std::optional<BatchRecipe> recipe = ParseRecipe(context, args, OutputCodePage());
  if (!recipe) return kExitUsage;
  // Lives from before the names are read until the run returns, so an interrupt during either is
  // noticed.
  const InterruptWatch watch;
  RunNames names;
  if (!names.Open(context, args)) {
    // Open returns false both for a list it cannot read and for an interrupt; this check tells
    // them apart, so that Ctrl-C gets its own message and status.
    if (!InterruptWatch::Requested()) return kExitFailed;
    context.Error() << "interrupted while reading the names: nothing written\n";
    return kExitInterrupted;
  }
  // The three optionals were each checked above, so they can be dereferenced here. Writing begins
  // only in this call.
  return WriteVariants(context, args, names, *shard, *jobs, *recipe);
}

}  // namespace

void AddVariants(CLI::App& app, Context& context) {
  // The options are bound to members of this object and outlive this function, so it cannot be a
  // local. The copies of the pointer in the callback and in context.run keep it alive.
  auto args = std::make_shared<VariantsArgs>();
  CLI::App* sub = app.add_subcommand("variants", "The day, evening and night variants of pictures");
  // The saturation rule, worked with c = 200, g = 100 and S = 128: 100 + (100 * 128 >> 8) = 150,
  // and a multiplier of 200 then gives 150 * 200 >> 8 = 117. The defaults named in this text are
  // written out by hand, so they have to be changed along with the code.
  sub->footer(
      "Writes STEM_昼.bmp, STEM_夕.bmp and STEM_夜.bmp for every picture, with the bytes "
      "dusk-batch writes; STEM is the file name without its last extension (a.b.png gives "
      "a.b), beside the picture or in DIR. The recipe options change the job: the canvas, "
      "where the picture goes, the variants (each pixel's channels c become g + ((c - g) x S "
      ">> 8) with g the gray level and S the saturation in 1/256 steps, then times the "
      "multiplier >> 8), the kind of file and the names. Names come from the operands ('-' reads "
      "them from "
      "standard input) or from the list (default back.lst, '-' for standard input); a list is "
      "whitespace-separated as dusk-batch reads it, unless --lines or -0 says otherwise.\n\n"
      "Nothing good is lost: a picture that does not load writes nothing (its earlier files "
      "stay) and is named with the reason; two names that would write the same files stop the "
      "run before anything is written; names that are this command's own outputs (ending in "
      "the variants' suffixes, _昼.bmp, _夕.bmp or _夜.bmp by default) are skipped. Every file is "
      "written whole or not at all. "
      "Ctrl-C stops handing out names, lets those in flight finish and exits with 130.\n\n"
      "With --keep-folders the folders of the names are made again below DIR; '.' and 'x/..' "
      "are resolved and the root, a drive letter and a '..' at the start are dropped, so "
      "/srv/in/a.png goes to DIR/srv/in/ and ../in/a.png to DIR/in/, never outside DIR.\n\n"
      "--sheet FILE.png is made after the run from the files it left: one row per name, the "
      "picture as the run loads and places it, then each variant's file. Every cell is H "
      "pixels high (--sheet-height, default 120) and as wide as the canvas's aspect gives; "
      "each picture is scaled down into its cell keeping its aspect (never up), centred, "
      "on gray, with 4 pixels of gray between the cells and around them. A name that failed "
      "gets a gray row. The sheet is refused before anything is written when it would pass "
      "the picture limit, is an input, an output or the list of the run, or cannot be "
      "written there.");
  // A name without dashes makes this a positional argument in CLI11, and the vector lets it take
  // several. The empty type name keeps a type label out of the help.
  sub->add_option("NAME", args->names, "Picture names, instead of a list ('-': read from stdin)")
      ->type_name("");
  sub->add_option("--list", args->list, "The list of names (default: back.lst; '-': stdin)")
      ->type_name("FILE");
  // The pointer is kept for the callback, which asks the option whether it was given.
  CLI::Option* output =
      sub->add_option("-o,--output", args->output,
                      "Write the outputs into DIR (created when missing) instead of beside the "
                      "pictures")
          ->type_name("DIR");
  sub->add_flag("--keep-folders", args->keepFolders,
                "Below DIR, the folders the names give (created as needed)");
  sub->add_option("-j,--jobs", args->jobs,
                  "Workers, from 1 to 4 per processor this process may use (at least 16; "
                  "default: $DUSK_JOBS, else the processors)")
      ->type_name("N");
  CLI::Option* shard =
      sub->add_option("--shard", args->shard,
                      "Process only shard K of N (K from 0): names split by their output stem, so "
                      "N machines can share one list and one output folder")
          ->type_name("K/N");
  CLI::Option* lines =
      sub->add_flag("--lines", args->lines, "Lists hold one name per line (names with spaces)");
  // The parser refuses --lines and --null together, so SeparatorOf does not have to settle between
  // them.
  sub->add_flag("-0,--null", args->nul, "Lists are NUL-separated, as find -print0 writes them")
      ->excludes(lines);
  sub->add_flag("--black-for-failures", args->blackForFailures,
                "A picture that does not load still gets black files, as dusk-batch writes");
  sub->add_flag("--no-clobber", args->noClobber,
                "Keep a name's existing outputs: a name with any of its files there is passed "
                "over");
  sub->add_option("--recipe", args->recipeFile,
                  "The recipe options, --canvas to --ascii-names, from a TOML file; an option "
                  "given here wins (the file's form: man dusk, RECIPE FILE)")
      ->type_name("FILE.toml");
  sub->add_option("--canvas", args->canvas,
                  "The canvas, 1 to 16384 a side, or each picture's own size (default: 640x480)")
      ->type_name("WxH|fit");
  sub->add_option("--place", args->place,
                  "Where the picture goes on the canvas (default: top-left)")
      ->type_name("top-left|center");
  // An option bound to a vector would otherwise take every value that follows: in "--variant
  // warm=256,200,100 a.png" the picture would be read as a second variant. With extra arguments
  // off, each --variant takes one value and repeats are appended.
  sub->add_option("--variant", args->variants,
                  "A variant: multipliers 0 to 256 and a saturation from 0 (gray, the default) "
                  "to 1; repeated, they replace day, evening and night")
      ->type_name("NAME=R,G,B[,S]")
      ->allow_extra_args(false);
  sub->add_option("--format", args->format, "The files written (default: bmp)")
      ->type_name("bmp|png|kbi|webp");
  // As text, an empty value can mean that no level was given, which a number could not show
  // without a reserved value.
  sub->add_option("--png-level", args->pngLevel,
                  "The compression level of PNG files, 0 to 9 as zlib counts them "
                  "(default: the encoder's, 6)")
      ->type_name("0..9");
  sub->add_option("--webp-quality", args->webpQuality,
                  "Lossy WebP files at this quality, 0 (smallest) to 100 (best) (default: "
                  "lossless)")
      ->type_name("0..100");
  sub->add_option("--suffix-template", args->suffixTemplate,
                  "The output names: {stem} first, {variant} once, .{ext} last (default: "
                  "{stem}_{variant}.{ext})")
      ->type_name("TEMPLATE");
  CLI::Option* sheet =
      sub->add_option("--sheet", args->sheet,
                      "Also write a contact sheet, a PNG file: a row per name in the run's order "
                      "(only the shard's with --shard), the picture on its canvas and then each "
                      "variant, every one scaled down by area averaging into a cell of its own; a "
                      "name that failed leaves its row gray")
          ->type_name("FILE.png");
  sub->add_option("--sheet-height", args->sheetHeight,
                  "The height of the sheet's cells, 1 to 1024 (default: 120); their width keeps "
                  "the canvas's aspect (640x480 with --canvas fit)")
      ->type_name("H");
  AddPictureLimit(sub);
  AddPluginFolders(sub);
  sub->add_flag("--ascii-names", args->asciiNames,
                "Call the default variants day, evening and night in the names (a_day.bmp)");
  CLI::Option* quiet =
      sub->add_flag("-q,--quiet", args->quiet,
                    "No progress line, no skipped names and no summary; failures are still "
                    "named");
  // Giving both -q and -v is refused while parsing, so the run does not meet the two flags
  // together.
  sub->add_flag("-v,--verbose", args->verbose, "Name each picture as it is done")->excludes(quiet);
  // Runs once the subcommand has been parsed, when the counts are final. context is captured by
  // reference, so it must outlive both app and the stored run.
  sub->callback([&context, args, output, shard, sheet, sub] {
    args->outputGiven = output->count() != 0;
    args->shardGiven = shard->count() != 0;
    // For --sheet '' this is true while args->sheet is empty, which CheckUsage refuses; without
    // the flag the run would quietly make no sheet.
    args->sheetGiven = sheet->count() != 0;
    // Nothing runs here: the closure is stored, and its result is the command's exit status.
    context.run = [&context, args, sub] { return RunVariants(context, *sub, *args); };
  });
}

}  // namespace dusk::cli
