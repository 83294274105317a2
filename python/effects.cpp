// The blits and effects as methods, with keyword arguments; a rectangle is
// (left, top, right, bottom), right and bottom exclusive, and None for the
// whole surface.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstdint>
#include <optional>
#include <tuple>

#include "dusk/effects/gray_tint.h"
#include "dusk/effects/scale_down.h"
#include "dusk/surface/surface.h"
#include "python/binding.h"

namespace dusk::python {
namespace {

using RectArg = std::optional<std::array<std::int32_t, 4>>;
using SizeArg = std::optional<std::pair<std::int32_t, std::int32_t>>;
using TintArg = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;

// The pointer form the library takes, null for None.
struct Optional {
  explicit Optional(const RectArg& rect) {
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

// A blit of the Plain shape through the handle's member.
using PlainBlit = std::int32_t (Surface::*)(const Surface&, std::int32_t, std::int32_t, const Rect*,
                                            const Size*, const Rect*);

template <PlainBlit blit>
void DefinePlain(SurfaceClass& surface, const char* name, const char* doc) {
  surface.def(
      name,
      [](PySurface& self, const PySurface& src, std::int32_t x, std::int32_t y,
         const RectArg& srcRect, const SizeArg& size, const RectArg& clip) {
        const Optional part(srcRect), limit(clip);
        const OptionalSize stretch(size);
        (self.surface.*blit)(src.surface, x, y, part.pointer, stretch.pointer, limit.pointer);
      },
      py::arg("src"), py::arg("x") = 0, py::arg("y") = 0, py::kw_only(),
      py::arg("src_rect") = py::none(), py::arg("size") = py::none(), py::arg("clip") = py::none(),
      doc);
}

void TintRectOf(PySurface& self, const TintArg& tint, const RectArg& rect) {
  const auto [red, green, blue] = tint;
  for (std::uint32_t m : {red, green, blue}) {
    if (m > 256) throw py::value_error("a tint's multiplier is 0-256");
  }
  const Optional part(rect);
  (void)TintRect(self.surface, GrayTint{red, green, blue}, part.pointer);  // always 0
}

void ScaleDownAreaOf(PySurface& self, const PySurface& src, const RectArg& dstRect,
                     const RectArg& srcRect) {
  if (&self == &src) throw py::value_error("scale_down_area draws from another surface");
  const Rect whole{0, 0, self.surface.Width(), self.surface.Height()};
  const Optional part(srcRect);
  const Rect target = dstRect ? Optional(dstRect).value : whole;
  const std::int32_t result = ScaleDownArea(self.surface, target, src.surface, part.pointer);
  if (result == -2) {
    throw py::value_error(
        "scale_down_area needs rectangles inside both surfaces, none empty, the target no "
        "larger than the source part");
  }
  if (result != 0) throw std::bad_alloc();
}

}  // namespace

void AddEffects(SurfaceClass& surface) {
  DefinePlain<&Surface::Blt>(surface, "blt",
                             "Copies src (or src_rect of it, stretched to size) to (x, y), all "
                             "32 bits, clipped to the surface and clip.");
  DefinePlain<&Surface::BltKeyed>(surface, "blt_keyed",
                                  "As blt, skipping the source pixels equal to its colour key.");
  DefinePlain<&Surface::BltAlpha>(surface, "blt_alpha",
                                  "Draws src over the surface by its pixels' alpha; alpha "
                                  "written 0.");
  surface.def("tint_rect", &TintRectOf, py::arg("tint"), py::kw_only(),
              py::arg("rect") = py::none(),
              "The gray tint, in place: g = (R + G + B) // 3, each channel multiplier * g >> 8 "
              "(multipliers 0-256), alpha 0.");
  surface.def("scale_down_area", &ScaleDownAreaOf, py::arg("src"), py::kw_only(),
              py::arg("dst_rect") = py::none(), py::arg("src_rect") = py::none(),
              "Draws src_rect of src into dst_rect of this surface, each pixel the exact "
              "average of the area it covers; raises ValueError for rectangles it refuses.");
}

}  // namespace dusk::python
