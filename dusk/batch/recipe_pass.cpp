#include "dusk/batch/recipe_pass.h"

#include <algorithm>
#include <array>
#include <new>

#include "dusk/batch/png_file.h"
#include "dusk/batch/webp_file.h"
#include "dusk/surface/bmp_writer.h"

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

// SaturatedTint of one variant. At saturation 0 the colour depends on the
// sum R + G + B alone (through the gray level), so it is looked up by that
// sum: one load a pixel instead of three products.
class VariantColours {
 public:
  explicit VariantColours(const RecipeVariant& variant)
      : tint_(variant.tint), saturation_(variant.saturation) {
    if (saturation_ != 0) return;
    for (std::uint32_t sum = 0; sum < bySum_.size(); ++sum) {
      // A pixel whose channels add up to sum.
      const std::uint32_t r = sum < 255 ? sum : 255;
      const std::uint32_t g = sum - r < 255 ? sum - r : 255;
      bySum_[sum] = SaturatedTint(r << 16 | g << 8 | (sum - r - g), tint_, 0);
    }
  }

  Pixel32 operator()(Pixel32 p) const {
    if (saturation_ != 0) return SaturatedTint(p, tint_, saturation_);
    return bySum_[((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)];
  }

  // The colours of count pixels.
  void Tint(const Pixel32* p, std::size_t count, Pixel32* out) const {
    if (saturation_ != 0) {
      for (std::size_t i = 0; i < count; ++i) out[i] = SaturatedTint(p[i], tint_, saturation_);
      return;
    }
    for (std::size_t i = 0; i < count; ++i) {
      out[i] = bySum_[((p[i] >> 16) & 0xFF) + ((p[i] >> 8) & 0xFF) + (p[i] & 0xFF)];
    }
  }

 private:
  GrayTint tint_;
  std::uint32_t saturation_;
  std::array<Pixel32, 3 * 255 + 1> bySum_{};
};

}  // namespace

void RecipePass::SetPicture(const Surface& source, Size size, std::int32_t x, std::int32_t y) {
  if (canvas_.Create(size.width, size.height) != 0) throw std::bad_alloc();
  if (source.GetImpl() != nullptr && source.GetImpl()->GetPixels() != nullptr) {
    canvas_.Blt(source, x, y);
  }
}

// Bitmap, PNG and WebP rows are tinted as they are packed, straight from the
// canvas; only a kbi file takes the tinted surface.
std::int32_t RecipePass::Write(std::string_view fileName, const RecipeVariant& variant,
                               const BatchRecipe& recipe) {
  std::int32_t width = 0;
  std::int32_t height = 0;
  canvas_.GetSize(width, height);
  const Pixel32* from = canvas_.GetImpl()->GetPixels();
  const VariantColours colours(variant);
  const std::size_t w = static_cast<std::size_t>(width);
  switch (recipe.format) {
    case OutputFormat::kPng:
      return WritePng24(fileName, width, height, recipe.pngLevel,
                        [&](std::int32_t y, std::uint8_t* rgb) {
                          const Pixel32* p = from + std::size_t(y) * w;
                          for (std::size_t x = 0; x < w; ++x, rgb += 3) {
                            const Pixel32 c = colours(p[x]);
                            rgb[0] = static_cast<std::uint8_t>(c >> 16);
                            rgb[1] = static_cast<std::uint8_t>(c >> 8);
                            rgb[2] = static_cast<std::uint8_t>(c);
                          }
                        });
    case OutputFormat::kBmp:
      // Tinted a stretch at a time into a block on the stack, then packed.
      return WriteBmp24(fileName, width, height, [&](std::int32_t y, std::uint8_t* bgr) {
        constexpr std::size_t kStretch = 256;
        Pixel32 tinted[kStretch];
        const Pixel32* p = from + std::size_t(y) * w;
        for (std::size_t x = 0; x < w; x += kStretch) {
          const std::size_t n = std::min(kStretch, w - x);
          colours.Tint(p + x, n, tinted);
          PackPixelsAsBgr(tinted, static_cast<std::int32_t>(n), bgr + 3 * x);
        }
      });
    case OutputFormat::kWebp:
      return WriteWebpRgba(fileName, width, height, recipe.webpQuality,
                           [&](std::int32_t y, std::uint8_t* rgba) {
                             const Pixel32* p = from + std::size_t(y) * w;
                             for (std::size_t x = 0; x < w; ++x, rgba += 4) {
                               const Pixel32 c = colours(p[x]);
                               rgba[0] = static_cast<std::uint8_t>(c >> 16);
                               rgba[1] = static_cast<std::uint8_t>(c >> 8);
                               rgba[2] = static_cast<std::uint8_t>(c);
                               rgba[3] = 255;
                             }
                           });
    case OutputFormat::kKbi:
      break;
  }
  Fit(tinted_, {width, height});
  colours.Tint(from, w * std::size_t(height), tinted_.GetImpl()->GetPixels());
  return tinted_.SaveKbi(fileName);
}

void RecipePass::Release() {
  canvas_.Release();
  tinted_.Release();
}

}  // namespace dusk
