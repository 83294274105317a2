// The engine of the quad-mapped blits: a quadrilateral of the destination
// filled row by row between two edges, each edge carrying its destination x
// and the source coordinates (u, v) that belong to it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "dusk/base/types.h"
#include "dusk/surface/surface_impl.h"

namespace dusk::effects {

// Coordinates of source and destination points must lie within this bound;
// a quad with any coordinate beyond it draws nothing. Inside it the 64-bit
// fixed-point arithmetic can neither overflow nor wrap.
inline constexpr std::int32_t kQuadCoordinateLimit = 1 << 30;

struct QuadJob {
  const SurfaceImpl* src = nullptr;  // null: nothing to read
  std::array<Point, 4> srcPoints;    // 0 top-left, 1 top-right,
  std::array<Point, 4> dstPoints;    // 2 bottom-left, 3 bottom-right
  const Rect* clip = nullptr;        // null: the whole destination
  bool spanToEdge = false;           // spanMode 0: the last pixel reaches the right edge
  std::optional<Pixel32> key;        // source pixels equal to it are skipped
};

// Draws job into dst. Nothing outside dst or outside the clip is written and
// nothing outside the source is read.
void FillQuad(SurfaceImpl& dst, const QuadJob& job);

}  // namespace dusk::effects
