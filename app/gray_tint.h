// The gray tint: a picture turned to gray and coloured by three multipliers,
// which gives the day, evening and night variants their look.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "surface/surface.h"

namespace dusk {

// Multipliers 0-256 per channel; 256 keeps the gray level in that channel.
struct GrayTint {
  std::uint32_t red = 256;
  std::uint32_t green = 256;
  std::uint32_t blue = 256;

  // g = (R + G + B) / 3; result (red x g >> 8, green x g >> 8, blue x g >> 8)
  // with alpha 0. dst and src may be the same pixel.
  void operator()(Pixel32* dst, const Pixel32* src) const { *dst = Apply(*src); }

  constexpr Pixel32 Apply(Pixel32 s) const {
    std::uint32_t g = (((s >> 16) & 0xFF) + ((s >> 8) & 0xFF) + (s & 0xFF)) / 3;
    return ((red * g) >> 8) * 65536 + ((green * g) >> 8) * 256 + ((blue * g) >> 8);
  }
};

inline constexpr GrayTint kDayTint{221, 255, 204};
inline constexpr GrayTint kEveningTint{255, 204, 85};
inline constexpr GrayTint kNightTint{102, 102, 204};

// Tints rect (none: the whole surface), clipped to the surface, in place.
// Always 0.
std::int32_t TintRect(Surface& surface, GrayTint tint, const Rect* rect = nullptr);

// Tints count pixels of one row in place.
void TintRow(Pixel32* row, std::int32_t count, GrayTint tint);

}  // namespace dusk
