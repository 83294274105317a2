/// \file
/// The gray tint: a picture turned to gray and coloured by three multipliers,
/// which gives the batch run's day, evening and night variants their look.
/// Besides tinting surfaces in place, it offers the two row steps of the fused
/// variant pass: gray levels once per picture, then each tint straight into
/// the bytes of a 24-bit bitmap row.
#pragma once

#include <cstdint>

#include "dusk/base/types.h"
#include "dusk/platform/cpu.h"
#include "dusk/surface/surface.h"

namespace dusk {

/// A gray tint: multipliers 0-256 per channel; 256 keeps the gray level in
/// that channel.
struct GrayTint {
  std::uint32_t red = 256;    ///< Multiplier of the red channel.
  std::uint32_t green = 256;  ///< Multiplier of the green channel.
  std::uint32_t blue = 256;   ///< Multiplier of the blue channel.

  /// g = (R + G + B) / 3; result (red x g >> 8, green x g >> 8, blue x g >> 8)
  /// with alpha 0. dst and src may be the same pixel.
  void operator()(Pixel32* dst, const Pixel32* src) const { *dst = Apply(*src); }

  /// The tinted pixel of \p s, as operator() writes it.
  [[nodiscard]] constexpr Pixel32 Apply(Pixel32 s) const { return OfGray(GrayLevel(s)); }

  /// The gray level of \p s: (R + G + B) / 3, rounded down; alpha is ignored.
  [[nodiscard]] static constexpr std::uint32_t GrayLevel(Pixel32 s) {
    return (((s >> 16) & 0xFF) + ((s >> 8) & 0xFF) + (s & 0xFF)) / 3;
  }
  /// The tinted pixel of gray level \p g: each channel multiplier x g >> 8,
  /// alpha 0.
  [[nodiscard]] constexpr Pixel32 OfGray(std::uint32_t g) const {
    return ((red * g) >> 8) * 65536 + ((green * g) >> 8) * 256 + ((blue * g) >> 8);
  }
};

inline constexpr GrayTint kDayTint{221, 255, 204};     ///< The batch tool's day variant.
inline constexpr GrayTint kEveningTint{255, 204, 85};  ///< The batch tool's evening variant.
inline constexpr GrayTint kNightTint{102, 102, 204};   ///< The batch tool's night variant.

/// Tints \p rect (null: the whole surface), clipped to the surface, in place;
/// every alpha byte becomes 0. Always 0, also for an empty surface.
[[nodiscard]] std::int32_t TintRect(Surface& surface, GrayTint tint, const Rect* rect = nullptr);

/// Tints \p count pixels of one row in place.
void TintRow(Pixel32* row, std::int32_t count, GrayTint tint);

/// Whether the row steps have a form for \p form in this build and
/// SimdSupported(form): portable everywhere, MMX on x86, SSE2 and AVX2 on
/// x86-64. Every form gives the same bytes; the vector forms cover
/// multipliers up to 256 and leave larger ones to the portable rule.
[[nodiscard]] bool HasTintForm(SimdTarget form);
/// The widest form here up to BestSimd(), chosen once per process.
[[nodiscard]] SimdTarget BestTintForm();

/// gray[i] = (R + G + B) / 3 of src[i], for \p count pixels, in \p form (which
/// must be one HasTintForm accepts).
void GrayRow(const Pixel32* src, std::int32_t count, std::uint8_t* gray,
             SimdTarget form = BestTintForm());

/// Blue, green and red of GrayTint::OfGray(gray[i]) for \p count gray levels,
/// 3 x count bytes into \p bgr, in \p form (which must be one HasTintForm
/// accepts).
void TintGrayRow(const std::uint8_t* gray, std::int32_t count, GrayTint tint, std::uint8_t* bgr,
                 SimdTarget form = BestTintForm());

}  // namespace dusk
