#include "dusk/batch/recipe.h"

#include <algorithm>

#include "dusk/batch/batch.h"
#include "dusk/image/codecs/picture.h"

namespace dusk {

std::string_view ExtensionOf(OutputFormat format) {
  switch (format) {
    case OutputFormat::kPng:
      return "png";
    case OutputFormat::kKbi:
      return "kbi";
    case OutputFormat::kWebp:
      return "webp";
    case OutputFormat::kBmp:
      break;
  }
  return "bmp";
}

bool CanWrite(OutputFormat format) {
  if (format == OutputFormat::kWebp) return platform::HasWebpEncoder();
#ifdef _WIN32
  return format != OutputFormat::kPng;
#else
  (void)format;
  return true;
#endif
}

std::vector<RecipeVariant> DefaultVariants(platform::CodePage page, OutputFormat format) {
  std::vector<RecipeVariant> variants;
  for (const Variant& v : kVariants) {
    std::string_view suffix = SuffixFor(v, page);
    suffix.remove_suffix(ExtensionOf(OutputFormat::kBmp).size());
    variants.push_back(
        {std::string(v.name), v.tint, 0, std::string(suffix) + std::string(ExtensionOf(format))});
  }
  return variants;
}

bool IsFusedRecipe(const BatchRecipe& recipe) {
  return !recipe.fit && recipe.canvas == Size{kCanvasWidth, kCanvasHeight} &&
         recipe.format == OutputFormat::kBmp &&
         std::all_of(recipe.variants.begin(), recipe.variants.end(),
                     [](const RecipeVariant& v) { return v.saturation == 0; });
}

}  // namespace dusk
