/*
 * Allocates the entries as one block with a table of row pointers into it, and takes both over
 * only once everything has succeeded, so a failed call leaves the map empty.
 */
#include "dusk/effects/displacement_map.h"

#include <cstddef>
#include <limits>

#include "dusk/base/alloc.h"

namespace dusk {

std::int32_t DisplacementMap::Create(std::int32_t width, std::int32_t height) {
  *this = DisplacementMap();
  if (width <= 0 || height <= 0) return 1;
  // Two positive 32-bit sides multiply to less than 2^62, so the 64-bit product cannot overflow.
  const std::int64_t count = std::int64_t{width} * height;
  if (count > std::numeric_limits<std::int32_t>::max() ||
      static_cast<std::uint64_t>(count) > std::numeric_limits<std::size_t>::max() / sizeof(Entry)) {
    return 2;
  }
  auto entries = platform::TryAllocArray<Entry>(static_cast<std::size_t>(count));
  auto rows = platform::TryAllocArray<Entry*>(static_cast<std::size_t>(height));
  if (!entries || !rows) return 3;
  for (std::int32_t r = 0; r < height; ++r) rows[r] = entries.get() + std::size_t(r) * width;
  entries_ = std::move(entries);
  rows_ = std::move(rows);
  width_ = width;
  height_ = height;
  return 0;
}

}  // namespace dusk
