// Small helpers for the effects tests: surfaces filled from a rule, and
// their pixels read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dusk/surface/surface.h"

namespace dusk::testing {

// A width x height surface whose pixel (x, y) is f(x, y).
template <typename F>
void Fill(Surface& s, std::int32_t width, std::int32_t height, F f) {
  ASSERT_EQ(s.Create(width, height), 0);
  Pixel32* const* rows = s.GetImpl()->RowTable();
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) rows[y][x] = f(x, y);
  }
}

inline Pixel32 At(const Surface& s, std::int32_t x, std::int32_t y) {
  return s.GetImpl()->RowTable()[y][x];
}

inline std::vector<Pixel32> Pixels(const Surface& s) {
  std::int32_t w = 0, h = 0;
  s.GetSize(w, h);
  const Pixel32* p = s.GetImpl()->GetPixels();
  return std::vector<Pixel32>(p, p + std::size_t(w) * std::size_t(h));
}

// A pixel that names its place, so that a test sees where a value came from.
constexpr Pixel32 Tag(std::int32_t x, std::int32_t y) {
  return 0x5A000000u | (static_cast<std::uint32_t>(y) << 12) | static_cast<std::uint32_t>(x);
}

}  // namespace dusk::testing
