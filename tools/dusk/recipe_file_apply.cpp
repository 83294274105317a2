// --recipe FILE: the file read whole (within its limit) and its settings put
// where the command line left the recipe options out.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "dusk/batch/batch.h"
#include "dusk/platform/file.h"
#include "dusk/surface/surface.h"
#include "tools/dusk/recipe_file.h"

namespace dusk::cli {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The file's bytes, any stream serving (a pipe, a process substitution);
// false, with the reason in error, when it cannot be read or is too large.
bool ReadRecipeText(const std::string& path, std::string& text, std::string& error) {
  errno = 0;
  const std::unique_ptr<std::FILE, FileCloser> file(
      std::fopen(platform::SystemName(path).c_str(), "rb"));
  if (file) {
    // One byte beyond the limit tells a file that is too large.
    text.resize(kMaxRecipeFileBytes + 1);
    text.resize(std::fread(text.data(), 1, text.size(), file.get()));
    if (!std::ferror(file.get())) {
      if (text.size() <= kMaxRecipeFileBytes) return true;
      error = path + ": a recipe file may hold at most 1 MiB";
      return false;
    }
  }
  error = path + ": cannot read the recipe file";
  if (errno != 0) error += std::string(" (") + std::strerror(errno) + ")";
  return false;
}

}  // namespace

void MergeRecipeFile(const RecipeFile& file, const OptionGiven& given, VariantsArgs& args) {
  const struct {
    std::string_view option;
    std::optional<std::string> RecipeFile::*from;
    std::string VariantsArgs::*to;
  } texts[] = {
      {"--canvas", &RecipeFile::canvas, &VariantsArgs::canvas},
      {"--place", &RecipeFile::place, &VariantsArgs::place},
      {"--format", &RecipeFile::format, &VariantsArgs::format},
      {"--png-level", &RecipeFile::pngLevel, &VariantsArgs::pngLevel},
      {"--webp-quality", &RecipeFile::webpQuality, &VariantsArgs::webpQuality},
      {"--suffix-template", &RecipeFile::suffixTemplate, &VariantsArgs::suffixTemplate},
  };
  for (const auto& t : texts) {
    if (file.*t.from && !given(t.option)) args.*t.to = *(file.*t.from);
  }
  if (file.asciiNames && !given("--ascii-names")) args.asciiNames = *file.asciiNames;
  if (!file.variants.empty() && !given("--variant")) args.variants = file.variants;
}

bool ApplyRecipeFile(const Context& context, const CLI::App& sub, VariantsArgs& args) {
  // Given or not by count, not by value: an option given with its default
  // value still wins over the file.
  const OptionGiven given = [&sub](std::string_view option) {
    return sub.count(std::string(option)) != 0;
  };
  if (!given("--recipe")) return true;
  if (args.recipeFile.empty()) {
    context.Error() << "--recipe: give a file\n";
    return false;
  }
  std::string text, error;
  std::optional<RecipeFile> file;
  if (ReadRecipeText(args.recipeFile, text, error)) {
    file = ParseRecipeFile(text, args.recipeFile, OutputCodePage(), error);
  }
  if (!file) {
    context.Error() << error << "\n";
    return false;
  }
  MergeRecipeFile(*file, given, args);
  if (file->pictureLimit && !given("--picture-limit")) SetPictureLimit(*file->pictureLimit);
  return true;
}

}  // namespace dusk::cli
