/// \file
/// DisplacementMap: one (dx, dy) offset per pixel of a source rectangle, the
/// offset from that pixel to the source pixel shown in its place. The map
/// owns its entries and knows its size.
#pragma once

#include <cstdint>
#include <memory>

namespace dusk {

/// The offsets of SurfaceImpl::BltDisplaced: one (dx, dy) per pixel of the
/// source rectangle. Movable, not copyable.
class DisplacementMap {
 public:
  /// The offset from a pixel to the source pixel shown in its place.
  struct Entry {
    std::int32_t dx = 0;  ///< Columns to the right (negative: to the left).
    std::int32_t dy = 0;  ///< Rows down (negative: up).
  };

  /// An empty map, 0 x 0.
  DisplacementMap() = default;
  DisplacementMap(const DisplacementMap&) = delete;
  DisplacementMap& operator=(const DisplacementMap&) = delete;
  /// Takes the other map's entries; the other is left empty.
  DisplacementMap(DisplacementMap&&) noexcept = default;
  /// \copydoc DisplacementMap(DisplacementMap&&)
  DisplacementMap& operator=(DisplacementMap&&) noexcept = default;

  /// Makes the map \p width x \p height entries, all (0, 0).
  ///
  /// 0; 1 when a side is not positive; 2 when there would be more than
  /// 2^31 - 1 entries; 3 without memory. On a failure the map is empty
  /// (0 x 0).
  [[nodiscard]] std::int32_t Create(std::int32_t width, std::int32_t height);

  [[nodiscard]] std::int32_t Width() const { return width_; }    ///< Columns; 0 when empty.
  [[nodiscard]] std::int32_t Height() const { return height_; }  ///< Rows; 0 when empty.

  /// Entry (c, r) is GetRows()[r][c]; null when the map is empty.
  const Entry* const* GetRows() const { return rows_.get(); }
  /// The rows, writable: entry (c, r) is Rows()[r][c]; null when empty.
  Entry* const* Rows() { return rows_.get(); }

 private:
  std::unique_ptr<Entry[]> entries_;
  std::unique_ptr<Entry*[]> rows_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

}  // namespace dusk
