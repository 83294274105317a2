// The general path of a recipe: the picture on a canvas surface (Create and
// Blt), then each variant's file, its pixels tinted as the rows of a bitmap
// or PNG file are packed, or tinted into a second surface for a kbi file.
// Both surfaces are kept from one picture to the next.
#pragma once

#include <cstdint>
#include <string_view>

#include "dusk/batch/recipe.h"
#include "dusk/surface/surface.h"

namespace dusk {

class RecipePass {
 public:
  // A black canvas of \p size with \p source copied to (x, y), clipped as Blt
  // clips. Throws std::bad_alloc when the canvas cannot be had.
  void SetPicture(const Surface& source, Size size, std::int32_t x, std::int32_t y);
  // Writes the canvas as \p variant makes it; a SaveResult value. Throws
  // std::bad_alloc when a kbi file's tinted surface cannot be had.
  std::int32_t Write(std::string_view fileName, const RecipeVariant& variant,
                     const BatchRecipe& recipe);
  // Frees both surfaces; the next SetPicture makes them again.
  void Release();

 private:
  Surface canvas_;
  Surface tinted_;
};

// The whole surface as an 8-bit RGB PNG at level \p level, 0-9 or -1 (the
// encoder's own) as WritePng24 takes it (png_file.h), alpha dropped; a
// SaveResult value (kEmptySurface and no file for an empty surface, as
// SavePng; 5 on Windows, which has no PNG encoder).
std::int32_t WriteRgbPng(const Surface& surface, std::string_view fileName, std::int32_t level);

}  // namespace dusk
