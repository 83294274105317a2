// The effects as methods, with keyword arguments; a rectangle is (left, top,
// right, bottom), right and bottom exclusive, and None for the whole
// surface. A result the library gives for arguments it refuses raises
// ValueError; one for a lack of memory MemoryError.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <new>
#include <string>
#include <tuple>

#include "dusk/effects/displacement_map.h"
#include "dusk/effects/gray_tint.h"
#include "dusk/effects/scale_down.h"
#include "dusk/surface/surface.h"
#include "python/arguments.h"
#include "python/binding.h"

namespace dusk::python {
namespace {

using TintArg = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;
using MapArray = py::array_t<std::int32_t, py::array::c_style | py::array::forcecast>;

// All three multipliers are checked before the surface is touched, so a ValueError leaves the
// pixels as they were.
void TintRectOf(PySurface& self, const TintArg& tint, const RectArg& rect) {
  const auto [red, green, blue] = tint;
  for (std::uint32_t m : {red, green, blue}) {
    // 256 is the full weight and is allowed: with a gray of 120, a multiplier of 256 gives 120 *
    // 256 >> 8 = 120, and 128 gives 60.
    if (m > 256) throw py::value_error("a tint's multiplier is 0-256");
  }
  const OptionalRect part(rect);
  (void)TintRect(self.surface, GrayTint{red, green, blue}, part.pointer);  // always 0
}

// Translates the library's codes: -2 means refused rectangles and raises ValueError, any other
// code but 0 is taken as a lack of memory.
void ScaleDownAreaOf(PySurface& self, const PySurface& src, const RectArg& dstRect,
                     const RectArg& srcRect) {
  // Compares the two Python surfaces by address, so passing the same object as source and target
  // raises before anything is drawn.
  if (&self == &src) throw py::value_error("scale_down_area draws from another surface");
  // The target is passed as a Rect and not as a pointer, so None has to be spelled out as the full
  // surface; the source part can still be null.
  const Rect whole{0, 0, self.surface.Width(), self.surface.Height()};
  const OptionalRect part(srcRect);
  // The temporary OptionalRect is gone after this statement, which is why its value is copied and
  // its pointer left alone.
  const Rect target = dstRect ? OptionalRect(dstRect).value : whole;
  const std::int32_t result = ScaleDownArea(self.surface, target, src.surface, part.pointer);
  if (result == -2) {
    throw py::value_error(
        "scale_down_area needs rectangles inside both surfaces, none empty, the target no "
        "larger than the source part");
  }
  if (result != 0) throw std::bad_alloc();
}

// A height x width x 2 array of (dx, dy) as the library's map, copied.
DisplacementMap MapOf(const MapArray& array) {
  // The dimensions are tested first, since shape(2) exists only for three of them. MapArray's
  // flags have already converted the input to int32 in row order, so lists and arrays of other
  // number types reach this point too.
  if (array.ndim() != 3 || array.shape(2) != 2) {
    throw py::value_error("a displacement map is height x width x 2 (dx, dy)");
  }
  // Each side is tested before the casts below, which would otherwise cut a larger number down to
  // a wrong 32-bit one.
  if (array.shape(0) > INT32_MAX || array.shape(1) > INT32_MAX) {
    throw py::value_error("a displacement map has more than 2**31 - 1 entries");
  }
  DisplacementMap map;
  // NumPy gives rows first while Create takes the width first, so the shapes are swapped: an array
  // of 480 x 640 x 2 makes a map of width 640 and height 480.
  switch (map.Create(static_cast<std::int32_t>(array.shape(1)),
                     static_cast<std::int32_t>(array.shape(0)))) {
    case 0:
      break;
    case 3:
      throw std::bad_alloc();
    default:
      throw py::value_error("a displacement map has 1 to 2**31 - 1 entries");
  }
  // This view reads entries without a bounds check at each access, which the loops allow by
  // running over its own shape.
  const auto entries = array.unchecked<3>();
  for (py::ssize_t r = 0; r < entries.shape(0); ++r) {
    // Rows are fetched one at a time, so the inner loop needs just the column; index 0 of the last
    // axis is dx and index 1 is dy.
    DisplacementMap::Entry* row = map.Rows()[r];
    for (py::ssize_t c = 0; c < entries.shape(1); ++c)
      row[c] = {entries(r, c, 0), entries(r, c, 1)};
  }
  return map;
}

// Converts the whole map at each call, so the cost grows with the array even when a small part is
// drawn.
void DisplacedOf(PySurface& self, const PySurface& src, const MapArray& array, std::int32_t x,
                 std::int32_t y, const RectArg& srcRect, const RectArg& clip) {
  // The map is a copy and is complete before drawing starts; a malformed array raises with the
  // surface unchanged.
  const DisplacementMap map = MapOf(array);
  const OptionalRect part(srcRect), limit(clip);
  // Only -2, a map smaller than the source part, becomes an exception; other results are passed
  // over.
  if (self.surface.BltDisplaced(src.surface, map, x, y, part.pointer, limit.pointer) == -2) {
    throw py::value_error("the displacement map has fewer columns or rows than the source part");
  }
}

// The filters whose rectangle is their only argument besides a number.
void AddFilters(SurfaceClass& surface) {
  surface.def(
      "blur",
      [](PySurface& self, const RectArg& rect) {
        // The holder is a named local in each of these methods, because the library gets a pointer
        // into it. None leaves the pointer null, which stands for the whole surface.
        const OptionalRect part(rect);
        const std::int32_t result = self.surface.Blur(part.pointer);
        // The two codes are told apart because they call for different exceptions: 2 is the
        // caller's rectangle, 3 a lack of memory.
        if (result == 2) throw py::value_error("blur needs a rectangle of 4 x 4 pixels or more");
        if (result == 3) throw std::bad_alloc();
      },
      py::kw_only(), py::arg("rect") = py::none(),
      "Smooths rect: weight 4 for the pixel and 1 for each of its four neighbours, the low "
      "three bits of each channel dropped first; the top row stays and the bottom row copies "
      "the smoothed row above it. Raises ValueError for a rectangle below 4 x 4.");
  surface.def(
      "mosaic",
      [](PySurface& self, std::int32_t block, const RectArg& rect) {
        const OptionalRect part(rect);
        // The block is checked by the library and not here, so its refusal arrives as -2 and is
        // turned into a ValueError.
        if (self.surface.Mosaic(block, part.pointer) == -2) {
          throw py::value_error("a mosaic's block is 1 or more");
        }
      },
      py::arg("block"), py::kw_only(), py::arg("rect") = py::none(),
      "Pixelates rect in squares of block pixels, each filled with its top-left pixel. Raises "
      "ValueError for a block below 1.");
  surface.def(
      "invert",
      [](PySurface& self, const RectArg& rect) {
        const OptionalRect part(rect);
        self.surface.Invert(part.pointer);
      },
      py::kw_only(), py::arg("rect") = py::none(),
      "Inverts red, green and blue of rect; alpha stays.");
  surface.def(
      "invert_alpha",
      [](PySurface& self, const RectArg& rect) {
        const OptionalRect part(rect);
        self.surface.InvertAlpha(part.pointer);
      },
      py::kw_only(), py::arg("rect") = py::none(), "Inverts the alpha bytes of rect.");
  // The rate is not limited here. By the rule below, a channel of 200 becomes 100 at rate 128,
  // stays 200 at 256, and is held to 255 at 512, where the product would be 400.
  surface.def(
      "brightness",
      [](PySurface& self, std::int32_t rate, const RectArg& rect) {
        const OptionalRect part(rect);
        self.surface.Brightness(rate, part.pointer);
      },
      py::arg("rate"), py::kw_only(), py::arg("rect") = py::none(),
      "Scales red, green and blue of rect by rate / 256, floored and held to 0-255; alpha 0.");
  // Unlike brightness, this wraps instead of stopping at 255. An alpha of 200 gives 100 at rate
  // 128, but at 512 the product is 102400, whose bits 8-15 are 144. Rate 256 leaves alpha as it
  // is.
  surface.def(
      "scale_alpha",
      [](PySurface& self, std::int32_t rate, const RectArg& rect) {
        const OptionalRect part(rect);
        self.surface.ScaleAlpha(rate, part.pointer);
      },
      py::arg("rate"), py::kw_only(), py::arg("rect") = py::none(),
      "Scales the alpha bytes of rect: a becomes bits 8-15 of a * rate.");
}

// The colour passes and the operations that take a second surface of the
// same size.
void AddColours(SurfaceClass& surface) {
  // The colour has an alpha byte too, and it is added like the others: 0x00102030 leaves alpha
  // alone, while 0xFF102030 fills it. Since the parameter is unsigned and 32 bits wide, pybind11
  // refuses a negative or larger number with TypeError.
  surface.def(
      "add_color",
      [](PySurface& self, std::uint32_t color, const RectArg& rect) {
        const OptionalRect part(rect);
        (void)self.surface.AddColor(color, part.pointer);
      },
      py::arg("color"), py::kw_only(), py::arg("rect") = py::none(),
      "Adds color (0xAARRGGBB) to every pixel of rect: min(255, p + c) per channel.");
  // The counterpart of add_color, with the same handling of alpha: a colour with a zero alpha byte
  // leaves the surface's alpha as it was.
  surface.def(
      "sub_color",
      [](PySurface& self, std::uint32_t color, const RectArg& rect) {
        const OptionalRect part(rect);
        (void)self.surface.SubColor(color, part.pointer);
      },
      py::arg("color"), py::kw_only(), py::arg("rect") = py::none(),
      "Subtracts color (0xAARRGGBB) from every pixel of rect: max(0, p - c) per channel.");
  // The four numbers share one type and would be easy to mix up, so they are keyword-only and have
  // no default. With blue_from 50, blue_to 150, start_level 0 and end_level 200, a blue of 100
  // lies halfway and gives an alpha of about 100.
  surface.def(
      "alpha_ramp",
      [](PySurface& self, const PySurface& src, std::int32_t blueFrom, std::int32_t blueTo,
         std::int32_t startLevel, std::int32_t endLevel, const RectArg& rect) {
        const OptionalRect part(rect);
        // Every result but 0 is reported as a difference in size, so a new code in the library
        // would need its own case here.
        if (self.surface.AlphaRamp(src.surface, blueFrom, blueTo, startLevel, endLevel,
                                   part.pointer) != 0) {
          throw py::value_error("alpha_ramp takes a source of the surface's size");
        }
      },
      py::arg("src"), py::kw_only(), py::arg("blue_from"), py::arg("blue_to"),
      py::arg("start_level"), py::arg("end_level"), py::arg("rect") = py::none(),
      "Sets the alpha of rect from the blue byte of src (of the same size): start_level up to "
      "blue_from, end_level from blue_to, linear between. Raises ValueError for another size.");
  // The rate works on alpha as in scale_alpha: 256 copies it unchanged, 128 halves it, and a
  // larger rate can wrap around.
  surface.def(
      "alpha_from_surface",
      [](PySurface& self, const PySurface& src, std::int32_t rate, const RectArg& rect) {
        const OptionalRect part(rect);
        if (self.surface.AlphaFromSurface(src.surface, rate, part.pointer) != 0) {
          throw py::value_error("alpha_from_surface takes a source of the surface's size");
        }
      },
      py::arg("src"), py::arg("rate"), py::kw_only(), py::arg("rect") = py::none(),
      "Copies src (of the same size) into rect, each alpha a becoming bits 8-15 of a * rate. "
      "Raises ValueError for another size.");
}

}  // namespace

// Adds the effects to the class that AddSurface made. The free functions take PySurface& first,
// which pybind11 fills with self, so they become methods just as the lambdas do.
void AddEffects(SurfaceClass& surface) {
  surface.def("tint_rect", &TintRectOf, py::arg("tint"), py::kw_only(),
              py::arg("rect") = py::none(),
              "The gray tint, in place: g = (R + G + B) // 3, each channel multiplier * g >> 8 "
              "(multipliers 0-256, as (red, green, blue)), alpha 0.");
  surface.def("scale_down_area", &ScaleDownAreaOf, py::arg("src"), py::kw_only(),
              py::arg("dst_rect") = py::none(), py::arg("src_rect") = py::none(),
              "Draws src_rect of src into dst_rect of this surface, each pixel the exact "
              "average of the area it covers; raises ValueError for rectangles it refuses.");
  // The map is taken as an array and converted inside DisplacedOf, so no map type has to be bound
  // for Python.
  surface.def("blt_displaced", &DisplacedOf, py::arg("src"), py::arg("map"), py::arg("x") = 0,
              py::arg("y") = 0, py::kw_only(), py::arg("src_rect") = py::none(),
              py::arg("clip") = py::none(),
              "An unscaled copy of src_rect at (x, y), each pixel showing the source pixel "
              "shifted by its entry of map, a height x width x 2 array of int32 (dx, dy), "
              "clamped to the source's edges. Raises ValueError for a map smaller than the "
              "source part.");
  // The remaining methods are split in two by what they take; the names do not overlap, so the
  // order of the two calls does not matter.
  AddFilters(surface);
  AddColours(surface);
}

}  // namespace dusk::python
