// The arguments the blits and effects share: rectangles as (left, top,
// right, bottom) with right and bottom exclusive, sizes as (width, height),
// points as (x, y), each None where the library takes a null pointer.
#pragma once

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "dusk/base/types.h"

namespace dusk::python {

using RectArg = std::optional<std::array<std::int32_t, 4>>;
using SizeArg = std::optional<std::pair<std::int32_t, std::int32_t>>;
using PointsArg = std::array<std::pair<std::int32_t, std::int32_t>, 4>;

// The pointer form the library takes, null for None.
struct OptionalRect {
  explicit OptionalRect(const RectArg& rect) {
    if (rect) {
      value = {(*rect)[0], (*rect)[1], (*rect)[2], (*rect)[3]};
      pointer = &value;
    }
  }
  Rect value;
  const Rect* pointer = nullptr;
};

struct OptionalSize {
  explicit OptionalSize(const SizeArg& size) {
    if (size) {
      value = {size->first, size->second};
      pointer = &value;
    }
  }
  Size value;
  const Size* pointer = nullptr;
};

inline std::array<Point, 4> PointsOf(const PointsArg& points) {
  std::array<Point, 4> result;
  for (std::size_t i = 0; i < 4; ++i) result[i] = {points[i].first, points[i].second};
  return result;
}

// A multiplier is one weight 0-255 per channel, 0x00RRGGBB.
inline std::uint32_t Multiplier(std::uint32_t value, const char* what) {
  if (value > 0xFFFFFFu) {
    throw pybind11::value_error(std::string(what) + " is a 0x00RRGGBB word of weights 0-255");
  }
  return value;
}

}  // namespace dusk::python
