// The corners of a scaled and turned rectangle, and the cosine table they
// are turned with.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "dusk/base/types.h"

namespace dusk::effects {

// cos(i x pi / 256) x 65536 truncated toward zero, for the low 9 bits of i
// (512 steps a turn). Built on first use.
std::int32_t Cosine(std::uint32_t i);

// The corners p0 top-left, p1 top-right, p2 bottom-left, p3 bottom-right of
// a w x h rectangle at (x, y) scaled by scale / 65536 and turned by angle
// about its anchor (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right,
// 4 centre). Empty for any other anchor. Corners beyond the 32-bit range
// are saturated, which places them beyond what a quad blit draws.
std::optional<std::array<Point, 4>> RotatedCorners(std::int32_t w, std::int32_t h, std::int32_t x,
                                                   std::int32_t y, std::int32_t angle,
                                                   std::int32_t scale, std::uint32_t anchor);

}  // namespace dusk::effects
