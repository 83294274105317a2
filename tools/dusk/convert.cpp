// dusk convert: a picture into a kbi, BMP, PNG or WebP file, transparency kept.
#include <filesystem>
#include <memory>
#include <string>

#include "dusk/file/file.h"
#include "dusk/platform/file.h"
#include "dusk/surface/surface.h"
#include "tools/dusk/cli.h"
#include "tools/dusk/commands.h"
#include "tools/dusk/printable.h"

namespace dusk::cli {
namespace {

enum class Output { kKbi, kBmp, kPng, kWebp, kUnknown };

// Decides by the name alone, in any letter case: "A.PNG" gives kPng. A name without a listed
// extension gives kUnknown, which RunConvert refuses before it loads anything.
Output OutputOf(const std::string& name) {
  std::string extension = GetExtension(name);
  ToLowerCase(extension);
  if (extension == "kbi") return Output::kKbi;
  if (extension == "bmp") return Output::kBmp;
  if (extension == "png") return Output::kPng;
  if (extension == "webp") return Output::kWebp;
  return Output::kUnknown;
}

struct ConvertArgs {
  std::string input;
  std::string output;
  bool compress = false;
  bool force = false;
  WebpOptions webp{false, 75};  // lossy unless --lossless
  // Set only when --quality is on the command line. The value cannot show this, as a given 75
  // equals the default, yet "--quality 75" with a PNG output has to be refused.
  bool qualityGiven = false;
};

// Checks run from cheap to costly: first the options against the output's type (status 2), then an
// existing output, then loading, and last the save (status 1 for these three). A refused command
// line therefore neither reads the picture nor touches OUT.
int RunConvert(const Context& context, const ConvertArgs& args) {
  const Output output = OutputOf(args.output);
  if (output == Output::kUnknown) {
    context.Error() << Printable(args.output) << ": give OUT the extension kbi, bmp, png or webp\n";
    return kExitUsage;
  }
  if (args.compress && output != Output::kKbi) {
    context.Error() << "--compress is for kbi files\n";
    return kExitUsage;
  }
  if ((args.webp.lossless || args.qualityGiven) && output != Output::kWebp) {
    context.Error() << "--lossless and --quality are for webp files\n";
    return kExitUsage;
  }
  std::error_code error;
  // The overload with an error code does not throw. If the file's state cannot be told it returns
  // false, and the conversion goes on to the save, whose own result then decides.
  if (!args.force && std::filesystem::exists(platform::SystemName(args.output), error)) {
    context.Error() << Printable(args.output) << ": exists (-f overwrites it)\n";
    return kExitFailed;
  }
  // A bitmap has no alpha: it shows the picture as the batch job does,
  // transparent parts over black.
  Surface picture;
  const std::int32_t loaded =
      output == Output::kBmp ? picture.Load(args.input) : picture.LoadWithAlpha(args.input);
  if (loaded != 0) {
    // The load's code is only tested against 0; the reason in words comes from probing the input
    // again.
    context.Error() << Printable(args.input) << ": "
                    << LoadFailureName(ProbePicture(args.input).failure) << "\n";
    return kExitFailed;
  }
  std::int32_t code = 0;
  switch (output) {
    case Output::kKbi:
      code = picture.SaveKbi(args.output, args.compress);
      break;
    case Output::kBmp:
      code = picture.Save(args.output);
      break;
    case Output::kPng:
      code = picture.SavePng(args.output);
      break;
    case Output::kWebp:
      code = picture.SaveWebp(args.output, args.webp);
      break;
    // Cannot be reached, since kUnknown returned above; it is listed so that the switch names each
    // enumerator.
    case Output::kUnknown:
      break;
  }
  // The save calls return plain integers whose values are those of SaveResult. The two missing
  // encoders are picked out first to get messages of their own; other failures are worded by
  // WriteFailure.
  const auto saved = static_cast<SaveResult>(code);
  if (saved == SaveResult::kNoPngEncoder) {
    context.Error() << Printable(args.output) << ": this build writes no PNG files\n";
    return kExitFailed;
  }
  if (saved == SaveResult::kNoWebpEncoder) {
    context.Error() << Printable(args.output) << ": this build writes no WebP files\n";
    return kExitFailed;
  }
  if (saved != SaveResult::kSaved) {
    context.Error() << Printable(args.output) << ": " << Printable(WriteFailure(args.output, saved))
                    << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

void AddConvert(CLI::App& app, Context& context) {
  auto args = std::make_shared<ConvertArgs>();
  CLI::App* sub = app.add_subcommand("convert", "A picture into a kbi, BMP, PNG or WebP file");
  sub->footer(
      "Converts any picture the library loads into a kbi file, a 24-bit BMP, a PNG or a WebP, "
      "chosen by OUT's extension. kbi, PNG and WebP keep the picture's transparency; a BMP shows "
      "it over black, as the batch job does. A WebP is lossy at quality 75 unless --lossless.");
  sub->add_option("IN", args->input, "The picture (on disk or in its folder's archive)")
      ->required()
      ->type_name("");
  sub->add_option("OUT", args->output,
                  "The file to write: NAME.kbi, NAME.bmp, NAME.png or NAME.webp")
      ->required()
      ->type_name("");
  sub->add_flag("--compress", args->compress, "Compress a kbi file's pixels with LZSS");
  sub->add_flag("--lossless", args->webp.lossless, "Write a lossless WebP file");
  sub->add_option("--quality", args->webp.quality,
                  "A WebP's quality, 0 (smallest) to 100 (best); a lossless one's effort")
      ->check(CLI::Range(0, 100))
      ->each([args](const std::string&) { args->qualityGiven = true; });
  AddPictureLimit(sub);
  AddPluginFolders(sub);
  sub->add_flag("-f,--force", args->force, "Overwrite OUT when it exists");
  // Runs once the subcommand's options are read, so -f counts even after OUT. The closure shares
  // ownership of args, which keeps them alive until RunConvert has finished.
  sub->callback(
      [&context, args] { context.run = [&context, args] { return RunConvert(context, *args); }; });
}

}  // namespace dusk::cli
