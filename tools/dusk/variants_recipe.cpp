// The recipe options of dusk variants: each value read strictly, a bad one
// refused with its option's name and what it takes.
#include <algorithm>
#include <charconv>

#include "dusk/batch/batch.h"
#include "dusk/file/file.h"
#include "tools/dusk/sheet.h"
#include "tools/dusk/variants.h"

namespace dusk::cli {
namespace {

// Strict by its tests together: from_chars takes no leading space or sign, stopping short of the
// end refuses "12a", and a number too big for 32 bits comes back as an error. Leading zeros pass,
// so "007" is 7.
std::optional<std::uint32_t> ParseWhole(std::string_view text, std::uint32_t most) {
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || at != end || value > most) return std::nullopt;
  return value;
}

// Text up to the first separator, which is taken out of text.
std::string_view Take(std::string_view& text, char separator) {
  const std::size_t at = text.find(separator);
  const std::string_view part = text.substr(0, at);
  // With no separator left, the part is the whole text and text becomes empty, which is what ends
  // a loop that takes parts until nothing remains.
  text = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
  return part;
}

// A name that is a part of file names on every system.
bool IsVariantLabel(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    // The cast matters where char is signed: bytes from 0x80 up, as in Japanese names, would be
    // negative there and refused as control characters.
    if (static_cast<unsigned char>(c) < 0x20 ||
        std::string_view("/\\:*?\"<>|=,{}").find(c) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

std::string Folded(std::string_view text) {
  std::string folded(text);
  ToLowerCase(folded);
  return folded;
}

// The suffix of one variant: the template after "{stem}" with {variant} and
// {ext} put in.
std::string Suffix(std::string_view pattern, std::string_view label, std::string_view ext) {
  // One pass from left to right, and what is put in is not scanned again, so a label can never act
  // as a placeholder. "_{variant}.{ext}" with "night" and "png" gives "_night.png".
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    if (pattern.substr(i, 9) == "{variant}") {
      out += label;
      i += 9;
    } else if (pattern.substr(i, 5) == "{ext}") {
      out += ext;
      i += 5;
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

// Returns false in every case, so that a reader can say the message and fail in one return
// statement.
bool Refuse(const Context& context, std::string_view option, std::string_view expected,
            std::string_view text) {
  context.Error() << option << ": expected " << expected << ", not '" << text << "'\n";
  return false;
}

bool ReadCanvas(const Context& context, const VariantsArgs& args, BatchRecipe& recipe) {
  if (args.canvas.empty()) return true;
  if (args.canvas == "fit") {
    recipe.fit = true;
    return true;
  }
  // The range in the message below is plain text: it has to be kept in step with kMaxCanvasSide,
  // which ParseCanvasSize tests against.
  const std::optional<Size> size = ParseCanvasSize(args.canvas);
  if (!size)
    return Refuse(context, "--canvas", "WIDTHxHEIGHT or fit (sides 1 to 16384)", args.canvas);
  recipe.canvas = *size;
  return true;
}

bool ReadPlace(const Context& context, const VariantsArgs& args, BatchRecipe& recipe) {
  // Both spellings leave recipe.place as BatchRecipe sets it.
  if (args.place.empty() || args.place == "top-left") return true;
  if (args.place != "center") return Refuse(context, "--place", "top-left or center", args.place);
  recipe.place = Placement::kCenter;
  return true;
}

// A format's own setting, given only with that format.
bool ForFormat(const Context& context, const BatchRecipe& recipe, const std::string& value,
               std::string_view option, OutputFormat format) {
  // Compares with the format already in the recipe, so --format has to be read before any setting
  // of a format.
  if (value.empty() || recipe.format == format) return true;
  context.Error() << option << " needs --format " << ExtensionOf(format) << "\n";
  return false;
}

// WebP's sides are 14 bits wide.
constexpr std::int32_t kMaxWebpSide = 16383;

// Besides the quality this checks the canvas against WebP's limit, so both canvas and format must
// be in the recipe by now. With fit there is no fixed canvas to check.
bool ReadWebpQuality(const Context& context, const VariantsArgs& args, BatchRecipe& recipe) {
  if (!ForFormat(context, recipe, args.webpQuality, "--webp-quality", OutputFormat::kWebp)) {
    return false;
  }
  if (recipe.format == OutputFormat::kWebp && !recipe.fit &&
      std::max(recipe.canvas.width, recipe.canvas.height) > kMaxWebpSide) {
    context.Error() << "--format webp: a WebP file's sides are at most 16383 pixels\n";
    return false;
  }
  // Comes after the side check on purpose: a canvas too large for WebP is refused even when no
  // quality is given.
  if (args.webpQuality.empty()) return true;
  const std::optional<std::uint32_t> quality = ParseWhole(args.webpQuality, 100);
  if (!quality) {
    return Refuse(context, "--webp-quality", "a whole number from 0 to 100", args.webpQuality);
  }
  recipe.webpQuality = static_cast<std::int32_t>(*quality);
  return true;
}

bool ReadFormat(const Context& context, const VariantsArgs& args, BatchRecipe& recipe) {
  if (args.format == "png") {
    recipe.format = OutputFormat::kPng;
  } else if (args.format == "kbi") {
    recipe.format = OutputFormat::kKbi;
  } else if (args.format == "webp") {
    recipe.format = OutputFormat::kWebp;
  } else if (!args.format.empty() && args.format != "bmp") {
    // An empty format and "bmp" both pass by this branch and keep the format BatchRecipe starts
    // with.
    return Refuse(context, "--format", "bmp, png, kbi or webp", args.format);
  }
  if (!CanWrite(recipe.format)) {
    context.Error() << "--format " << args.format << ": this build writes no such files\n";
    return false;
  }
  if (!ReadWebpQuality(context, args, recipe)) return false;
  if (!ForFormat(context, recipe, args.pngLevel, "--png-level", OutputFormat::kPng)) return false;
  if (args.pngLevel.empty()) return true;
  const std::optional<std::uint32_t> level = ParseWhole(args.pngLevel, 9);
  if (!level) return Refuse(context, "--png-level", "a whole number from 0 to 9", args.pngLevel);
  recipe.pngLevel = static_cast<std::int32_t>(*level);
  return true;
}

// The variants with their labels for the template: the defaults' own
// characters (or their English names), else the names given.
bool ReadVariants(const Context& context, const VariantsArgs& args, platform::CodePage page,
                  std::vector<RecipeVariant>& variants, std::vector<std::string>& labels) {
  if (args.variants.empty()) {
    // Any suffixes these come with are written over in ParseRecipe, so BMP here does not decide
    // the output format. Labels are matched to variants by index, so kVariants has to be in the
    // same order as this list.
    variants = DefaultVariants(page, OutputFormat::kBmp);
    for (const Variant& v : kVariants) {
      std::string_view suffix = SuffixFor(v, page);
      // The 5 is one byte for "_" and four for ".bmp": a suffix of 7 bytes leaves a label of 2.
      suffix = suffix.substr(1, suffix.size() - 5);  // "_昼.bmp" gives "昼"
      labels.emplace_back(args.asciiNames ? v.name : suffix);
    }
    return true;
  }
  if (args.asciiNames) {
    context.Error() << "--ascii-names names the default variants; --variant gives its own names\n";
    return false;
  }
  for (const std::string& text : args.variants) {
    const std::optional<RecipeVariant> variant = ParseVariant(text);
    if (!variant) {
      return Refuse(context, "--variant",
                    "NAME=R,G,B[,SATURATION] (R, G, B from 0 to 256, SATURATION from 0 to 1)",
                    text);
    }
    for (const RecipeVariant& earlier : variants) {
      // Compared without letter case, because "Night" and "night" would be one file where the file
      // system ignores case.
      if (Folded(earlier.name) == Folded(variant->name)) {
        context.Error() << "--variant: two variants named '" << variant->name << "'\n";
        return false;
      }
    }
    variants.push_back(*variant);
    labels.push_back(variant->name);
  }
  return true;
}

}  // namespace

// Empty text means the default height, while "0" is refused. VariantsRun::ForSheetRequest uses the
// result without testing it, so a bad height has to be refused before a run starts.
std::optional<std::uint32_t> ParseSheetHeight(std::string_view text) {
  if (text.empty()) return kDefaultSheetHeight;
  const std::optional<std::uint32_t> height = ParseWhole(text, kMaxSheetHeight);
  if (!height || *height == 0) return std::nullopt;
  return height;
}

// Only the first "x" splits: "640x480x2" leaves "480x2" as the height, which ParseWhole refuses,
// and "640" alone leaves an empty height, refused as well.
std::optional<Size> ParseCanvasSize(std::string_view text) {
  const std::string_view width = Take(text, 'x');
  const std::optional<std::uint32_t> w = ParseWhole(width, kMaxCanvasSide);
  const std::optional<std::uint32_t> h = ParseWhole(text, kMaxCanvasSide);
  if (!w || !h || *w == 0 || *h == 0) return std::nullopt;
  return Size{static_cast<std::int32_t>(*w), static_cast<std::int32_t>(*h)};
}

// Works in whole numbers, with no floating point: "0.5" becomes 5 over 10, then (5 * 256 + 5) / 10
// = 128.
std::optional<std::uint32_t> ParseSaturation(std::string_view text) {
  const std::string_view whole = Take(text, '.');
  const std::string_view fraction = text;
  // ".5" and "1." are accepted, a lone "." is not. At most seven digits in all keep the numerator
  // well inside 32 bits.
  if ((whole.empty() && fraction.empty()) || whole.size() > 1 || fraction.size() > 6) {
    return std::nullopt;
  }
  std::uint32_t numerator = 0;
  std::uint32_t denominator = 1;
  for (const char c : std::string(whole) + std::string(fraction)) {
    if (c < '0' || c > '9') return std::nullopt;
    numerator = numerator * 10 + static_cast<std::uint32_t>(c - '0');
  }
  for (std::size_t i = 0; i < fraction.size(); ++i) denominator *= 10;
  // Refuses anything above 1: "1.0" is 10 over 10 and passes, "1.01" is 101 over 100 and does not.
  if (numerator > denominator) return std::nullopt;
  // The nearest 1/256 step, halves up.
  return static_cast<std::uint32_t>((std::uint64_t{numerator} * kFullSaturation + denominator / 2) /
                                    denominator);
}

std::optional<RecipeVariant> ParseVariant(std::string_view text) {
  RecipeVariant variant;
  variant.name = std::string(Take(text, '='));
  std::vector<std::string_view> values;
  // Has to be tested before the loop, which would lose the empty value after a last comma and take
  // "a=1,2,3," for three good values. An empty value in the middle is kept and refused by
  // ParseWhole.
  if (!text.empty() && text.back() == ',') return std::nullopt;
  while (!text.empty()) values.push_back(Take(text, ','));
  if (!IsVariantLabel(variant.name) || values.size() < 3 || values.size() > 4) return std::nullopt;
  std::uint32_t* channels[] = {&variant.tint.red, &variant.tint.green, &variant.tint.blue};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::optional<std::uint32_t> value = ParseWhole(values[i], 256);
    if (!value) return std::nullopt;
    *channels[i] = *value;
  }
  // Without a fourth value the saturation stays as RecipeVariant sets it.
  if (values.size() == 4) {
    const std::optional<std::uint32_t> saturation = ParseSaturation(values[3]);
    if (!saturation) return std::nullopt;
    variant.saturation = *saturation;
  }
  return variant;
}

std::optional<std::string> TemplateSuffix(std::string_view pattern) {
  constexpr std::string_view kStem = "{stem}";
  constexpr std::string_view kExt = ".{ext}";
  // The size test stands before the last substr, whose start would wrap below zero for a short
  // pattern. It also keeps the two ends from overlapping.
  if (pattern.substr(0, kStem.size()) != kStem || pattern.size() < kStem.size() + kExt.size() ||
      pattern.substr(pattern.size() - kExt.size()) != kExt) {
    return std::nullopt;
  }
  std::string_view rest = pattern.substr(kStem.size());
  const std::size_t variant = rest.find("{variant}");
  if (variant == std::string_view::npos || rest.find("{variant}", variant + 1) != rest.npos) {
    return std::nullopt;
  }
  // Without its placeholders no brace and no separator may be left.
  const std::string bare = Suffix(rest, "", "");
  // A second {ext} is allowed, but a second {stem} or an unknown placeholder such as "{x}" stays
  // in the text and is caught by its braces.
  if (bare.find_first_of("{}/\\") != std::string::npos) return std::nullopt;
  return std::string(rest);
}

std::optional<BatchRecipe> ParseRecipe(const Context& context, const VariantsArgs& args,
                                       platform::CodePage page) {
  BatchRecipe recipe;
  std::vector<std::string> labels;
  // The order counts: ReadFormat checks the canvas that ReadCanvas stored. The first refusal ends
  // the chain, so one bad option is reported at a time.
  if (!ReadCanvas(context, args, recipe) || !ReadPlace(context, args, recipe) ||
      !ReadFormat(context, args, recipe) ||
      !ReadVariants(context, args, page, recipe.variants, labels)) {
    return std::nullopt;
  }
  const std::string pattern =
      args.suffixTemplate.empty() ? "{stem}_{variant}.{ext}" : args.suffixTemplate;
  const std::optional<std::string> suffix = TemplateSuffix(pattern);
  if (!suffix) {
    Refuse(context, "--suffix-template",
           "{stem} first, {variant} once, .{ext} last and no folder separator", pattern);
    return std::nullopt;
  }
  for (std::size_t i = 0; i < recipe.variants.size(); ++i) {
    // Done last, when format, labels and template are all known. The run appends this suffix to
    // each name's output stem to get the file name.
    recipe.variants[i].suffix = Suffix(*suffix, labels[i], ExtensionOf(recipe.format));
  }
  return recipe;
}

}  // namespace dusk::cli
