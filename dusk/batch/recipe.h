/// \file
/// The recipe of a batch run: the canvas, where the picture goes on it, the
/// variants and their files. The default recipe is the batch tool's job.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dusk/base/types.h"
#include "dusk/effects/gray_tint.h"
#include "dusk/platform/codepage.h"

namespace dusk {

inline constexpr std::int32_t kCanvasWidth = 640;   ///< Width of the default canvas, in pixels.
inline constexpr std::int32_t kCanvasHeight = 480;  ///< Height of the default canvas, in pixels.

/// Where the picture goes on the canvas.
enum class Placement : std::uint8_t {
  kTopLeft,  ///< Its top-left corner on the canvas's.
  /// Its centre on the canvas's: at ((W - w) / 2, (H - h) / 2), rounded
  /// down, so a picture larger than the canvas is cut evenly.
  kCenter,
};

/// The kind of file each variant is written as.
enum class OutputFormat : std::uint8_t {
  kBmp,  ///< 24-bit bottom-up bitmap, as Surface::Save writes it.
  kPng,  ///< 8-bit RGB PNG, compressed with libdeflate (none on Windows).
  kKbi,  ///< Raw kbi, as Surface::SaveKbi writes it, every alpha 255.
  /// Opaque WebP through the WebP kind's encoder, lossless unless the
  /// recipe gives a quality (none where the build has no encoder).
  kWebp,
};

/// The most a saturation takes: the picture's own colours.
inline constexpr std::uint32_t kFullSaturation = 256;

/// One variant of a recipe.
struct RecipeVariant {
  std::string name;  ///< What it is called ("day"); for reports only.
  GrayTint tint;     ///< Multipliers 0-256 per channel.
  /// 0-256, in 1/256 steps: 0 the gray level (the batch tool's variants),
  /// 256 the picture's own colours, before the tint (SaturatedTint).
  std::uint32_t saturation = 0;
  /// Put after the stem, the extension included ("_昼.bmp"). It ends in
  /// ".bmp", ".png", ".kbi" or ".webp": the engine orders names by the files they
  /// read and write, but not by the archives and plug-ins a load reads
  /// besides, so an output must never be one of those.
  std::string suffix;
};

/// What a batch run makes of each picture. The defaults are the batch
/// tool's job.
struct BatchRecipe {
  Size canvas{kCanvasWidth, kCanvasHeight};  ///< The canvas; each side 1 or more.
  /// The canvas of each picture is the picture's own size (canvas and place
  /// aside). A picture that does not load gets the size of canvas.
  bool fit = false;
  Placement place = Placement::kTopLeft;     ///< Where the picture goes.
  OutputFormat format = OutputFormat::kBmp;  ///< The kind of file of every variant.
  /// 0-9, the PNG files' compression level: libdeflate's level of that
  /// number, which it makes to match zlib's; -1 the encoder's own,
  /// libdeflate's default 6 (zlib's default too).
  std::int32_t pngLevel = -1;
  /// The variants in the order their files are written. Empty: the day,
  /// evening and night variants (kVariants), with suffixes in the run's
  /// code page and the format's extension (DefaultVariants).
  std::vector<RecipeVariant> variants;
  /// -1 lossless WebP files; 0 (smallest) to 100 (best) lossy ones at that
  /// quality.
  std::int32_t webpQuality = -1;
};

/// "bmp", "png", "kbi" or "webp".
[[nodiscard]] std::string_view ExtensionOf(OutputFormat format);

/// Whether this build writes \p format: all but PNG on Windows, WebP where
/// the build has its encoder.
[[nodiscard]] bool CanWrite(OutputFormat format);

/// The day, evening and night variants with their suffixes in \p page's
/// character set and \p format's extension ("_昼.png").
[[nodiscard]] std::vector<RecipeVariant> DefaultVariants(platform::CodePage page,
                                                         OutputFormat format);

/// Whether a run of \p recipe writes what the batch tool writes: a 640 x 480
/// canvas, bitmap files and gray variants, with any tints, suffixes and
/// placement. Those runs take the fused variant pass.
[[nodiscard]] bool IsFusedRecipe(const BatchRecipe& recipe);

/// Where a picture goes on the canvas of a recipe.
struct CanvasPlace {
  Size canvas;  ///< The canvas's size.
  Point at;     ///< The picture's top-left corner on the canvas.
};

/// The canvas a picture of size \p picture gets from \p recipe and where it
/// goes on it: with fit the picture's own size at (0, 0); else
/// recipe.canvas, the picture at (0, 0) or, centred, at ((W - w) / 2,
/// (H - h) / 2) rounded toward minus infinity. A picture of no size (one
/// that did not load) gets recipe.canvas.
[[nodiscard]] CanvasPlace PlaceOnCanvas(const BatchRecipe& recipe, Size picture);

/// One channel \p c of gray level \p g at saturation \p s (0-256):
/// g + ((c - g) x s >> 8), the shift rounding down (toward minus infinity).
[[nodiscard]] constexpr std::uint32_t Saturated(std::uint32_t c, std::uint32_t g, std::uint32_t s) {
  const std::int32_t delta = static_cast<std::int32_t>(c) - static_cast<std::int32_t>(g);
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(g) +
                                    ((delta * static_cast<std::int32_t>(s)) >> 8));
}

/// The pixel a variant makes of \p p: each channel Saturated(c, g, s) with
/// g = GrayTint::GrayLevel(p), then multiplied by the tint's multiplier and
/// shifted right by 8; alpha 255. At saturation 0 the colour is
/// GrayTint::Apply's.
[[nodiscard]] constexpr Pixel32 SaturatedTint(Pixel32 p, GrayTint tint, std::uint32_t s) {
  const std::uint32_t g = GrayTint::GrayLevel(p);
  const std::uint32_t r = (tint.red * Saturated((p >> 16) & 0xFF, g, s)) >> 8;
  const std::uint32_t gr = (tint.green * Saturated((p >> 8) & 0xFF, g, s)) >> 8;
  const std::uint32_t b = (tint.blue * Saturated(p & 0xFF, g, s)) >> 8;
  return 0xFF000000u | r << 16 | gr << 8 | b;
}

}  // namespace dusk
