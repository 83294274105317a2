// DisplacementMap: one (dx, dy) offset per pixel of a source rectangle, the
// offset from that pixel to the source pixel shown in its place. The map
// owns its entries and knows its size.
#pragma once

#include <cstdint>
#include <memory>

namespace dusk {

class DisplacementMap {
 public:
  struct Entry {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
  };

  DisplacementMap() = default;
  DisplacementMap(const DisplacementMap&) = delete;
  DisplacementMap& operator=(const DisplacementMap&) = delete;
  DisplacementMap(DisplacementMap&&) noexcept = default;
  DisplacementMap& operator=(DisplacementMap&&) noexcept = default;

  // Makes the map width x height entries, all (0, 0). 1 when a side is not
  // positive, when there would be more than 2^31 - 1 entries, or without
  // memory; the map is then empty (0 x 0).
  std::int32_t Create(std::int32_t width, std::int32_t height);

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }

  // Entry (c, r) is GetRows()[r][c]; null when the map is empty.
  const Entry* const* GetRows() const { return rows_.get(); }
  Entry* const* Rows() { return rows_.get(); }

 private:
  std::unique_ptr<Entry[]> entries_;
  std::unique_ptr<Entry*[]> rows_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

}  // namespace dusk
