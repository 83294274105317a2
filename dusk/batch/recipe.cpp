/*
 * Answers what a recipe means for a run: the variants and extensions it defaults to, whether the
 * fused pass can take it, and where each picture lands. The functions keep no state of their own.
 */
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
    // Only the letters "bmp" go and the dot stays, so the new extension is appended without one.
    // This relies on SuffixFor's suffixes ending in "bmp".
    suffix.remove_suffix(ExtensionOf(OutputFormat::kBmp).size());
    variants.push_back(
        {std::string(v.name), v.tint, 0, std::string(suffix) + std::string(ExtensionOf(format))});
  }
  return variants;
}

// An empty variant list passes all_of, which agrees with DefaultVariants giving saturation 0
// throughout.
bool IsFusedRecipe(const BatchRecipe& recipe) {
  return !recipe.fit && recipe.canvas == Size{kCanvasWidth, kCanvasHeight} &&
         recipe.format == OutputFormat::kBmp &&
         std::all_of(recipe.variants.begin(), recipe.variants.end(),
                     [](const RecipeVariant& v) { return v.saturation == 0; });
}

CanvasPlace PlaceOnCanvas(const BatchRecipe& recipe, Size picture) {
  const bool sized = picture.width > 0 && picture.height > 0;
  if (recipe.fit && sized) return {picture, {0, 0}};
  CanvasPlace place{recipe.canvas, {0, 0}};
  // Testing fit again keeps a picture without a size at (0, 0). The shift matters for odd negative
  // differences: 643 pixels on 640 give -3 >> 1 = -2, where division would give -1.
  if (recipe.place == Placement::kCenter && !recipe.fit) {
    // Halves rounded down, toward minus infinity for a picture larger than the canvas.
    place.at.x = static_cast<std::int32_t>((std::int64_t{place.canvas.width} - picture.width) >> 1);
    place.at.y =
        static_cast<std::int32_t>((std::int64_t{place.canvas.height} - picture.height) >> 1);
  }
  return place;
}

}  // namespace dusk
