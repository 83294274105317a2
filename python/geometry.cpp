// The quad-mapped and rotated blits as methods: points are (x, y) pairs,
// rectangles (left, top, right, bottom) or None for the whole surface.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstdint>
#include <string>

#include "dusk/surface/surface.h"
#include "python/arguments.h"
#include "python/binding.h"

namespace dusk::python {
namespace {

using Rotate = std::int32_t (Surface::*)(const Surface&, const Rect*, std::int32_t, std::int32_t,
                                         std::int32_t, std::int32_t, std::int32_t, const Rect*);

// The Surface method is a template argument, so each instantiation is a plain function that
// pybind11 can bind, and one body serves the keyed and the unkeyed blit. The result -2 is the one
// turned into an exception.
template <Rotate rotate>
void RotateOf(PySurface& self, const PySurface& src, std::int32_t x, std::int32_t y,
              std::int32_t angle, std::int32_t scale, std::int32_t anchor, const RectArg& srcRect,
              const RectArg& clip) {
  // Both rectangles are named locals so that they outlive the blit, which receives their pointers.
  const OptionalRect part(srcRect), limit(clip);
  if ((self.surface.*rotate)(src.surface, part.pointer, x, y, angle, scale, anchor,
                             limit.pointer) == -2) {
    // pybind11 turns value_error into Python's ValueError; the message repeats the anchor as the
    // caller gave it.
    throw py::value_error(
        "an anchor is 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right "
        "or 4 centre, not " +
        std::to_string(anchor));
  }
}

// The py::arg entries must stay in the order of RotateOf's parameters after self, since pybind11
// matches them by position. angle has no default and follows kw_only, so a call must name it. The
// default scale of 65536 is 1.0 in 16.16: 32768 draws at half size, 131072 at double.
template <Rotate rotate>
void DefineRotate(SurfaceClass& surface, const char* name, const char* doc) {
  surface.def(name, &RotateOf<rotate>, py::arg("src"), py::arg("x"), py::arg("y"), py::kw_only(),
              py::arg("angle"), py::arg("scale") = 65536, py::arg("anchor") = 0,
              py::arg("src_rect") = py::none(), py::arg("clip") = py::none(), doc);
}

using Quad = std::int32_t (Surface::*)(const Surface&, const std::array<Point, 4>&,
                                       const std::array<Point, 4>&, const Rect*, std::uint8_t);
using QuadFrom = std::int32_t (Surface::*)(const Surface&, const Rect*, const std::array<Point, 4>&,
                                           const Rect*);
using QuadTo = std::int32_t (Surface::*)(const Surface&, const std::array<Point, 4>&, const Rect*,
                                         const Rect*);

// quad is a template argument, so the lambda can use it without capturing anything. span_mode is a
// std::uint8_t, so pybind11 refuses 256 or -1 with TypeError before the blit is reached.
template <Quad quad>
void DefineQuad(SurfaceClass& surface, const char* name, const char* doc) {
  surface.def(
      name,
      [](PySurface& self, const PySurface& src, const PointsArg& srcPoints,
         const PointsArg& dstPoints, const RectArg& clip, std::uint8_t spanMode) {
        // None for clip leaves the whole surface open to drawing; limit stays alive until the blit
        // returns.
        const OptionalRect limit(clip);
        (self.surface.*quad)(src.surface, PointsOf(srcPoints), PointsOf(dstPoints), limit.pointer,
                             spanMode);
      },
      py::arg("src"), py::arg("src_points"), py::arg("dst_points"), py::kw_only(),
      py::arg("clip") = py::none(), py::arg("span_mode") = 0, doc);
}

// The source is a rectangle and the destination four points. There is no span_mode argument
// because the QuadFrom signature has none; each method's doc string tells which mode applies.
template <QuadFrom quad>
void DefineQuadFrom(SurfaceClass& surface, const char* name, const char* doc) {
  surface.def(
      name,
      [](PySurface& self, const PySurface& src, const PointsArg& dstPoints, const RectArg& srcRect,
         const RectArg& clip) {
        // part goes with the source and limit with the destination. Both have the same pointer
        // type, so the compiler would not notice if they were swapped in the call.
        const OptionalRect part(srcRect), limit(clip);
        (self.surface.*quad)(src.surface, part.pointer, PointsOf(dstPoints), limit.pointer);
      },
      py::arg("src"), py::arg("dst_points"), py::kw_only(), py::arg("src_rect") = py::none(),
      py::arg("clip") = py::none(), doc);
}

// The mirror of DefineQuadFrom: four source points and a destination rectangle, so the points now
// come before the rectangle in the library's call.
template <QuadTo quad>
void DefineQuadTo(SurfaceClass& surface, const char* name, const char* doc) {
  surface.def(
      name,
      [](PySurface& self, const PySurface& src, const PointsArg& srcPoints, const RectArg& dstRect,
         const RectArg& clip) {
        // part says where the mapped picture goes, limit which pixels may be written; the two are
        // passed next to each other and must keep this order.
        const OptionalRect part(dstRect), limit(clip);
        (self.surface.*quad)(src.surface, PointsOf(srcPoints), part.pointer, limit.pointer);
      },
      py::arg("src"), py::arg("src_points"), py::kw_only(), py::arg("dst_rect") = py::none(),
      py::arg("clip") = py::none(), doc);
}

// Starts with a space because it is appended to a finished sentence in AddGeometry.
constexpr const char* kQuadDoc =
    " Points are four (x, y): top-left, top-right, bottom-left, bottom-right; the destination "
    "is filled as a convex polygon, a self-intersecting quadrilateral draws nothing.";

}  // namespace

// Adds the methods to the class that AddSurface made. A further variant with one of the signatures
// above needs just another Define call, with its method as the template argument.
void AddGeometry(SurfaceClass& surface) {
  // The text is joined at run time, so it lives in a local. pybind11 copies a doc string when it
  // defines the method, so the local may go when this function returns.
  const std::string keyed = std::string(
                                "Maps the source quadrilateral onto the destination one, "
                                "skipping pixels equal to the colour key; span_mode 0 "
                                "samples each row's right edge, any other stops one "
                                "step short.") +
                            kQuadDoc;
  const std::string all = std::string("As quad_blt_keyed, writing every sampled pixel.") + kQuadDoc;
  DefineQuad<&Surface::QuadBltKeyed>(surface, "quad_blt_keyed", keyed.c_str());
  DefineQuad<&Surface::QuadBlt>(surface, "quad_blt", all.c_str());
  // The rectangle variants pass string literals, so each doc string is complete in itself and does
  // not carry kQuadDoc.
  DefineQuadFrom<&Surface::QuadBltKeyedFromRect>(
      surface, "quad_blt_keyed_from_rect",
      "quad_blt_keyed from src_rect (None: the whole source), its corners inclusive, span_mode "
      "0.");
  DefineQuadFrom<&Surface::QuadBltFromRect>(
      surface, "quad_blt_from_rect",
      "quad_blt from src_rect (None: the whole source), its corners exclusive, span_mode 0.");
  DefineQuadTo<&Surface::QuadBltKeyedToRect>(
      surface, "quad_blt_keyed_to_rect",
      "quad_blt_keyed into dst_rect (None: the whole surface), its corners inclusive, span_mode "
      "1.");
  DefineQuadTo<&Surface::QuadBltToRect>(
      surface, "quad_blt_to_rect",
      "quad_blt into dst_rect (None: the whole surface), its corners exclusive, span_mode 1.");
  // With 512 to a turn, angle 128 is a quarter turn counter-clockwise and 256 a half turn.
  DefineRotate<&Surface::RotateBltKeyed>(
      surface, "rotate_blt_keyed",
      "Draws src_rect of src scaled by scale / 65536 (16.16) with its top-left corner at (x, "
      "y), turned by angle (512 a turn, counter-clockwise) about the anchor: 0 top-left, "
      "1 top-right, 2 bottom-left, 3 bottom-right, 4 centre; skips the colour key. Raises "
      "ValueError for any other anchor.");
  DefineRotate<&Surface::RotateBlt>(surface, "rotate_blt",
                                    "As rotate_blt_keyed, writing every sampled pixel.");
}

}  // namespace dusk::python
