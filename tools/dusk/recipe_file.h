// dusk variants --recipe FILE.toml: the settings of the recipe options kept
// in a TOML file, for the options the command line does not give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dusk/platform/codepage.h"
#include "tools/dusk/commands.h"
#include "tools/dusk/variants.h"

namespace dusk::cli {

// The most bytes a recipe file may hold, so that no file can take the memory.
inline constexpr std::size_t kMaxRecipeFileBytes = std::size_t{1} << 20;

// The settings of a recipe file, each as the text its option takes, so that
// the options' own parsers read them.
struct RecipeFile {
  std::optional<std::string> canvas;
  std::optional<std::string> place;
  std::optional<std::string> format;
  std::optional<std::string> pngLevel;
  std::optional<std::string> webpQuality;
  std::optional<std::string> suffixTemplate;
  std::optional<bool> asciiNames;
  std::optional<std::uint64_t> pictureLimit;
  std::vector<std::string> variants;  // NAME=R,G,B,S each; empty: none given
};

// The settings of a recipe file's text; nothing, with "NAME:LINE:COLUMN: what"
// in error, for a syntax error, an unknown key, a value of the wrong type or
// out of range. Strings are UTF-8; where file names are code page 932 (page)
// names and templates must be ASCII.
std::optional<RecipeFile> ParseRecipeFile(std::string_view text, std::string_view name,
                                          platform::CodePage page, std::string& error);

// Whether the command line gave an option, by its long name ("--canvas").
using OptionGiven = std::function<bool(std::string_view option)>;

// Puts the file's settings into args for each recipe option not given; the
// file's variants go in only when no --variant is. The picture limit is left
// to the caller.
void MergeRecipeFile(const RecipeFile& file, const OptionGiven& given, VariantsArgs& args);

// With --recipe FILE on sub's command line: reads the file (at most
// kMaxRecipeFileBytes) and merges it into args, the picture limit set too.
// False, with the message said, when it cannot be read or is refused; true
// at once without --recipe.
bool ApplyRecipeFile(const Context& context, const CLI::App& sub, VariantsArgs& args);

}  // namespace dusk::cli
