// A surface over memory of the test's own, rows wider than the surface with
// a sentinel in the gap between them, beside the same pixels in a surface
// that owns them: the tests run one operation on both and hold the results
// equal and the gaps untouched.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dusk/surface/surface.h"

namespace dusk::testing {

// Written into every pixel between the end of a row and the next row's
// start, and after the last row, where no operation may write.
inline constexpr Pixel32 kGapSentinel = 0xDEADBEEFu;

class WrappedMemory {
 public:
  // Memory for width x height pixels, rows stride apart (stride > width
  // leaves a gap), one more row's worth after the last; the pixels given
  // row by row, the rest the sentinel.
  WrappedMemory(std::int32_t width, std::int32_t height, std::int32_t stride,
                const std::vector<Pixel32>& pixels = {})
      : width_(width),
        height_(height),
        stride_(stride),
        memory_(std::size_t(height + 1) * std::size_t(stride), kGapSentinel) {
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        const std::size_t i = std::size_t(y) * width + x;
        memory_[std::size_t(y) * stride + x] = i < pixels.size() ? pixels[i] : 0;
      }
    }
  }

  // Wraps s over the memory: the rows, not the tail after the last.
  std::int32_t WrapInto(SurfaceImpl& s) {
    const std::size_t used = std::size_t(height_ - 1) * stride_ + width_;
    return s.Wrap(std::span<Pixel32>(memory_.data(), used), width_, height_, stride_);
  }

  // Whether every pixel outside the rows still holds the sentinel.
  bool GapsIntact() const {
    for (std::size_t i = 0; i < memory_.size(); ++i) {
      const bool inRow = i / stride_ < std::size_t(height_) && i % stride_ < std::size_t(width_);
      if (!inRow && memory_[i] != kGapSentinel) return false;
    }
    return true;
  }

  // The pixels of the rows, in the memory itself.
  std::vector<Pixel32> Pixels() const {
    std::vector<Pixel32> out;
    for (std::int32_t y = 0; y < height_; ++y) {
      const Pixel32* row = memory_.data() + std::size_t(y) * stride_;
      out.insert(out.end(), row, row + width_);
    }
    return out;
  }

 private:
  std::int32_t width_, height_, stride_;
  std::vector<Pixel32> memory_;
};

// Every pixel of a surface, row by row through its row table.
inline std::vector<Pixel32> RowsOf(const SurfaceImpl& s) {
  std::int32_t w = 0, h = 0;
  s.GetSize(w, h);
  std::vector<Pixel32> out;
  for (std::int32_t y = 0; y < h; ++y) out.insert(out.end(), s.RowTable()[y], s.RowTable()[y] + w);
  return out;
}

// Creates s as an owning width x height surface of the pixels given row by row.
inline void MakeOwned(SurfaceImpl& s, std::int32_t width, std::int32_t height,
                      const std::vector<Pixel32>& pixels) {
  ASSERT_EQ(s.Create(width, height), 0);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      s.RowTable()[y][x] = pixels[std::size_t(y) * width + x];
    }
  }
}

}  // namespace dusk::testing
