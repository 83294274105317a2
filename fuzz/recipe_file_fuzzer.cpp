// The recipe file's reader on any bytes: a refusal is one line of text
// without control characters at a place in the file; what it takes, the
// recipe options' parsers take too, every output name ending in the format's
// extension, without a control character or a folder separator, and ASCII
// where file names are in code page 932. The input's length picks the code
// page.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/dusk/recipe_file.h"

namespace {

bool HasControl(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if ((c & 0x80) != 0) return false;
  }
  return true;
}

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using dusk::platform::CodePage;
  const CodePage page = size % 2 == 0 ? CodePage::kSingleByte : CodePage::kCp932;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<dusk::cli::RecipeFile> file =
      dusk::cli::ParseRecipeFile(text, "fuzz.toml", page, error);
  if (!file) {
    Check(error.rfind("fuzz.toml:", 0) == 0 && !HasControl(error));
    return 0;
  }
  Check(!file->pictureLimit ||
        (*file->pictureLimit >= 1 && *file->pictureLimit <= dusk::cli::kMaxPictureLimit));
  dusk::cli::VariantsArgs args;
  dusk::cli::MergeRecipeFile(
      *file, [](std::string_view) { return false; }, args);
  // Settings that do not go together, and PNG where this build writes none,
  // are the options' own refusals.
  if (!args.pngLevel.empty() && args.format != "png") return 0;
  if (args.asciiNames && !args.variants.empty()) return 0;
  if (args.format == "png" && !dusk::CanWrite(dusk::OutputFormat::kPng)) return 0;
  const dusk::cli::Context context("dusk");
  const std::optional<dusk::BatchRecipe> recipe = dusk::cli::ParseRecipe(context, args, page);
  Check(recipe.has_value());
  Check(file->variants.empty() || recipe->variants.size() == file->variants.size());
  const std::string extension = "." + std::string(dusk::ExtensionOf(recipe->format));
  for (const dusk::RecipeVariant& v : recipe->variants) {
    Check(v.suffix.ends_with(extension) && !HasControl(v.suffix) &&
          v.suffix.find_first_of("/\\") == std::string::npos);
    Check(page != CodePage::kCp932 || file->variants.empty() || IsAscii(v.suffix));
  }
  return 0;
}
