#include "dusk/effects/rotate_corners.h"

#include <cmath>
#include <numbers>

#include "dusk/base/muldiv.h"
#include "dusk/effects/saturate.h"

namespace dusk::effects {
namespace {

using Table = std::array<std::int32_t, 512>;

Table BuildCosines() {
  Table t{};
  for (int i = 0; i < 512; ++i) {
    t[i] = static_cast<std::int32_t>(std::trunc(std::cos(i * std::numbers::pi / 256) * 65536));
  }
  return t;
}

}  // namespace

std::int32_t Cosine(std::uint32_t i) {
  static const Table table = BuildCosines();
  return table[i & 511];
}

std::optional<std::array<Point, 4>> RotatedCorners(std::int32_t w, std::int32_t h, std::int32_t x,
                                                   std::int32_t y, std::int32_t angle,
                                                   std::int32_t scale, std::uint32_t anchor) {
  if (anchor > 4) return std::nullopt;
  const std::int64_t sw = platform::MulDiv(w, scale, 65536);
  const std::int64_t sh = platform::MulDiv(h, scale, 65536);
  // Halves of the centre anchor round toward minus infinity.
  const std::int64_t offsets[5][2] = {{0, 0}, {sw, 0}, {0, sh}, {sw, sh}, {sw >> 1, sh >> 1}};
  const std::int64_t px = x + offsets[anchor][0];
  const std::int64_t py = y + offsets[anchor][1];
  // Positive angles turn counter-clockwise on a screen whose y grows downward.
  const auto turn = 0u - static_cast<std::uint32_t>(angle);
  const std::int64_t c = Cosine(turn);
  const std::int64_t s = Cosine(turn - 128u);
  std::array<Point, 4> corners;
  const std::int64_t before[4][2] = {{x, y}, {x + sw, y}, {x, y + sh}, {x + sw, y + sh}};
  for (int i = 0; i < 4; ++i) {
    const std::int64_t dx = before[i][0] - px, dy = before[i][1] - py;
    // >> 16 of a negative value rounds toward minus infinity, as on the
    // processor's arithmetic shift.
    corners[i] = Point{SaturateToInt32(px + ((c * dx - s * dy) >> 16)),
                       SaturateToInt32(py + ((c * dy + s * dx) >> 16))};
  }
  return corners;
}

}  // namespace dusk::effects
