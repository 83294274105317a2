#include "dusk/batch/recipe_pass.h"

#include <new>

namespace dusk {
namespace {

// Makes surface width x height unless it is already; its pixels are then
// whatever they were.
void Fit(Surface& surface, Size size) {
  std::int32_t width = 0;
  std::int32_t height = 0;
  surface.GetSize(width, height);
  if (surface.GetImpl() != nullptr && surface.GetImpl()->GetPixels() != nullptr &&
      width == size.width && height == size.height) {
    return;
  }
  if (surface.Create(size.width, size.height) != 0) throw std::bad_alloc();
}

}  // namespace

void RecipePass::SetPicture(const Surface& source, Size size, std::int32_t x, std::int32_t y) {
  if (canvas_.Create(size.width, size.height) != 0) throw std::bad_alloc();
  if (source.GetImpl() != nullptr && source.GetImpl()->GetPixels() != nullptr) {
    canvas_.Blt(source, x, y);
  }
}

std::int32_t RecipePass::Write(std::string_view fileName, const RecipeVariant& variant,
                               const BatchRecipe& recipe) {
  std::int32_t width = 0;
  std::int32_t height = 0;
  canvas_.GetSize(width, height);
  Fit(tinted_, {width, height});
  const Pixel32* from = canvas_.GetImpl()->GetPixels();
  Pixel32* to = tinted_.GetImpl()->GetPixels();
  const std::size_t count = std::size_t(width) * std::size_t(height);
  for (std::size_t i = 0; i < count; ++i) {
    to[i] = SaturatedTint(from[i], variant.tint, variant.saturation);
  }
  switch (recipe.format) {
    case OutputFormat::kPng:
      return WriteRgbPng(tinted_, fileName, recipe.pngLevel);
    case OutputFormat::kKbi:
      return tinted_.SaveKbi(fileName);
    case OutputFormat::kBmp:
      break;
  }
  return tinted_.Save(std::string(fileName));
}

void RecipePass::Release() {
  canvas_.Release();
  tinted_.Release();
}

}  // namespace dusk
