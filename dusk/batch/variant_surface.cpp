// One variant of a picture in memory, as a surface: the canvas the engine
// composes, tinted pixel by pixel with the rule its files are written by.
#include "dusk/batch/batch.h"

namespace dusk {

std::int32_t MakeVariant(const Surface& picture, const BatchRecipe& recipe,
                         const RecipeVariant& variant, Surface& out) {
  const auto [canvas, at] = PlaceOnCanvas(recipe, picture.Dimensions());
  if (out.Create(canvas.width, canvas.height) != 0) return 1;
  if (picture.Width() > 0) out.Blt(picture, at.x, at.y);
  for (std::int32_t y = 0; y < out.Height(); ++y) {
    for (Pixel32& p : out.Row(y)) p = SaturatedTint(p, variant.tint, variant.saturation);
  }
  return 0;
}

}  // namespace dusk
