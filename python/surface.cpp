// dusk.Surface as an array: the buffer protocol over the surface's own
// pixels, and surfaces over an array's memory.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>

#include "dusk/surface/surface.h"
#include "dusk/surface/wrap_results.h"
#include "python/arguments.h"
#include "python/binding.h"

namespace dusk::python {
namespace {

using ByteArray = py::array_t<std::uint8_t>;

// A pixel is 0xAARRGGBB in a 32-bit word of the machine's order, so on a
// little-endian machine its bytes lie in memory as blue, green, red, alpha.
//
// numpy.asarray asks for the buffer on every call. pybind11's own getter
// searches the type's bases and builds a buffer_info of two vectors each
// time, most of the call's cost, so the surface's type answers itself: its
// shape and strides live in one small block that the release frees.
struct BufferLayout {
  // Height, width and the 4 bytes of a pixel, in that order.
  Py_ssize_t shape[3];
  // Byte steps to the next row, pixel and channel. With a stride of 640 pixels they are 2560, 4
  // and 1.
  Py_ssize_t strides[3];
};

// Reads pybind11's instance directly; a null type asks for the first held value without a search
// of the bases. An object made by Surface.__new__ without __init__ has no holder yet and gives
// null, so callers must check.
PySurface* Instance(PyObject* object) {
  auto* instance = reinterpret_cast<py::detail::instance*>(object);
  py::detail::value_and_holder value = instance->get_value_and_holder(nullptr, false);
  return value && value.holder_constructed() ? value.value_ptr<PySurface>() : nullptr;
}

// The buffer protocol asks a failing getter to set an exception, leave view->obj null and return
// -1; this does all three.
int FailBuffer(Py_buffer* view, const char* why) {
  view->obj = nullptr;
  PyErr_SetString(PyExc_BufferError, why);
  return -1;
}

// CPython calls this for each buffer request, with the GIL held. It checks what the flags ask for,
// then describes the surface's own memory instead of copying it. Each successful call allocates
// one BufferLayout, which ReleasePixelBuffer frees.
extern "C" int GetPixelBuffer(PyObject* object, Py_buffer* view, int flags) {
  if (view == nullptr) {
    PyErr_SetString(PyExc_BufferError, "no view to fill");
    return -1;
  }
  // Clears the fields not set below, suboffsets among them, which must be null for plain strided
  // memory.
  std::memset(view, 0, sizeof(Py_buffer));
  PySurface* self = Instance(object);
  if (self == nullptr) return FailBuffer(view, "the surface is not initialised");
  const Surface& s = self->surface;
  // Stride counts pixels, so a stride of 128 gives 512 bytes a row. For a width of 100 the pixels
  // fill 400 of them, and the rows have gaps.
  const Py_ssize_t rowBytes = static_cast<Py_ssize_t>(s.Stride()) * 4;
  const Py_ssize_t height = s.Height();
  const Py_ssize_t width = s.Width();
  // Only a strided request may see rows with gaps between them.
  const bool contiguous = height < 2 || rowBytes == width * 4;
  // PyBUF_STRIDES contains the PyBUF_ND bit, so the whole mask is compared: a test for non-zero
  // would take a plain PyBUF_ND request for a strided one.
  if (!contiguous && (flags & PyBUF_STRIDES) != PyBUF_STRIDES) {
    return FailBuffer(view, "the surface's rows have gaps: ask for strides");
  }
  // One pixel is a single run of four bytes, in row and column order alike, and an empty surface
  // has no order at all, so both are let through.
  if ((flags & PyBUF_F_CONTIGUOUS) == PyBUF_F_CONTIGUOUS && height * width > 1) {
    return FailBuffer(view, "a surface is laid out by rows, not by columns");
  }
  // Allocated after the refusals above, so none of them has anything to free.
  auto* layout = static_cast<BufferLayout*>(PyMem_Malloc(sizeof(BufferLayout)));
  if (layout == nullptr) {
    view->obj = nullptr;
    PyErr_NoMemory();
    return -1;
  }
  *layout = {{height, width, 4}, {rowBytes, 4, 1}};
  static std::uint32_t none = 0;  // numpy wants a pointer even for no pixels
  std::span<const Pixel32> pixels = s.Pixels();
  // The const_cast gives a writable view although s is a const reference, in keeping with readonly
  // = 0 below.
  view->buf = pixels.empty() ? static_cast<void*>(&none)
                             : static_cast<void*>(const_cast<Pixel32*>(pixels.data()));
  // The view owns a reference to the Surface object, so the object outlives every array made from
  // it. PyBuffer_Release drops that reference.
  view->obj = py::handle(object).inc_ref().ptr();
  // Counts the pixels' bytes without any gaps: 100 x 50 is 20000, even where each row takes 512
  // bytes.
  view->len = height * width * 4;
  view->itemsize = 1;
  view->readonly = 0;
  view->ndim = 3;
  // A null format means unsigned bytes to a consumer that did not ask for one, which is what "B"
  // says too.
  view->format = (flags & PyBUF_FORMAT) == PyBUF_FORMAT ? const_cast<char*>("B") : nullptr;
  view->shape = (flags & PyBUF_ND) == PyBUF_ND ? layout->shape : nullptr;
  view->strides = (flags & PyBUF_STRIDES) == PyBUF_STRIDES ? layout->strides : nullptr;
  // Without PyBUF_ND the view is one flat run of len bytes. That fits, because such a request also
  // lacks PyBUF_STRIDES, and surfaces with gaps were refused above.
  if (view->shape == nullptr) view->ndim = 1;
  // shape and strides may both be null by now, so the block's address is kept here for the
  // release.
  view->internal = layout;
  return 0;
}

// Frees the layout block and nothing else; CPython itself drops the reference in view->obj after
// this call.
extern "C" void ReleasePixelBuffer(PyObject*, Py_buffer* view) { PyMem_Free(view->internal); }

// The dtype is tested, not converted: a float or int32 array raises TypeError rather than being
// cast in silence.
void CheckPixelArray(const py::array& array) {
  if (!py::isinstance<ByteArray>(array)) {
    throw py::type_error("a surface's array is of dtype uint8");
  }
  // ndim comes first because shape(2) does not exist for an array of fewer dimensions.
  if (array.ndim() != 3 || array.shape(2) != 4) {
    throw py::value_error("a surface's array is height x width x 4 (blue, green, red, alpha)");
  }
  if (array.shape(0) < 1 || array.shape(1) < 1) {
    throw py::value_error("a surface has at least one pixel");
  }
}

// Shared when the rows are whole, aligned, writable pixel words.
bool CanShare(const py::array& array) {
  const auto flags = py::detail::array_proxy(array.ptr())->flags;
  const bool contiguous = (flags & py::detail::npy_api::NPY_ARRAY_C_CONTIGUOUS_) != 0;
  // A uint8 array may start at any address. One that begins a single byte into a larger buffer
  // fails this test and is copied.
  const bool aligned = reinterpret_cast<std::uintptr_t>(array.data()) % alignof(Pixel32) == 0;
  // Drawing writes to the pixels, so a read-only array, such as numpy.frombuffer gives for bytes,
  // is copied as well.
  return contiguous && aligned && array.writeable();
}

// Takes 64-bit sides so that a size too large for a surface still prints exactly, as in "no
// surface of 0 x 5: a side is not positive".
[[noreturn]] void ThrowSizeError(std::int64_t width, std::int64_t height, std::string_view why) {
  throw py::value_error("no surface of " + std::to_string(width) + " x " + std::to_string(height) +
                        ": " + std::string(why));
}

// Expects an array that passed CheckPixelArray and CanShare: the words are used in place, so
// layout, alignment and write access must already be settled.
PySurface Shared(py::array array) {
  const auto height = static_cast<std::int64_t>(array.shape(0));
  const auto width = static_cast<std::int64_t>(array.shape(1));
  // Must precede the casts to 32 bits and the product below, which rely on sides within range.
  if (!platform::SurfaceSizeFits(width, height)) ThrowSizeError(width, height, "too large");
  PySurface result;
  auto* words = static_cast<Pixel32*>(array.mutable_data());
  const std::span<Pixel32> pixels(words, static_cast<std::size_t>(width * height));
  const auto w = static_cast<std::int32_t>(width);
  // The last argument is the stride in pixels. It equals the width because a C-contiguous array
  // has no gaps between its rows.
  const std::int32_t wrapped = result.surface.Wrap(pixels, w, static_cast<std::int32_t>(height), w);
  if (wrapped != 0) ThrowSizeError(width, height, WrapResultName(static_cast<WrapResult>(wrapped)));
  // Keeps the array alive as long as the surface. Without it Python could free the memory while
  // the surface still points to it.
  result.owner = std::move(array);
  return result;
}

// Reads through the array's own strides, so sliced or flipped arrays such as a[::-1] come out
// right.
PySurface Copied(const py::array& array) {
  const auto height = static_cast<std::int64_t>(array.shape(0));
  const auto width = static_cast<std::int64_t>(array.shape(1));
  if (!platform::SurfaceSizeFits(width, height)) ThrowSizeError(width, height, "too large");
  PySurface result;
  // The size was checked already, so a failure here is reported as a lack of memory.
  if (result.surface.Create(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)) !=
      0) {
    throw std::bad_alloc();
  }
  const auto bytes = py::reinterpret_borrow<ByteArray>(array).unchecked<3>();
  for (py::ssize_t y = 0; y < bytes.shape(0); ++y) {
    // The start of each row is asked of the surface, so the copy does not assume that its rows
    // follow one another without gaps.
    auto* row =
        reinterpret_cast<std::uint8_t*>(result.surface.Row(static_cast<std::int32_t>(y)).data());
    for (py::ssize_t x = 0; x < bytes.shape(1); ++x) {
      // The channels keep their order: blue, green, red, alpha is both the array's order and that
      // of the pixel's bytes in memory.
      for (py::ssize_t c = 0; c < 4; ++c) row[x * 4 + c] = bytes(y, x, c);
    }
  }
  return result;
}

// Checks before it chooses: CanShare looks at neither shape nor dtype.
PySurface FromArray(py::array array) {
  CheckPixelArray(array);
  return CanShare(array) ? Shared(std::move(array)) : Copied(array);
}

// Signs are checked before the size, so a zero or negative side gets its own message. color is a
// 32-bit unsigned value, so pybind11 refuses -1 or 2**32 with TypeError.
PySurface Create(std::int32_t width, std::int32_t height, std::optional<std::uint32_t> color) {
  if (width < 1 || height < 1) ThrowSizeError(width, height, "a side is not positive");
  if (!platform::SurfaceSizeFits(width, height)) ThrowSizeError(width, height, "too large");
  PySurface result;
  const std::int32_t made = color ? result.surface.CreateFilled(width, height, *color)
                                  : result.surface.Create(width, height);
  if (made != 0) throw std::bad_alloc();
  return result;
}

// The result's owner is left unset, even for a clone of a shared surface, since the copy has its
// own pixels and needs no array kept alive.
PySurface Clone(const PySurface& self) {
  std::optional<Surface> copy = self.surface.Clone();
  if (!copy) throw std::bad_alloc();
  PySurface result;
  result.surface = std::move(*copy);
  return result;
}

// A 640 x 480 surface with alpha prints as "<dusk.Surface 640 x 480, alpha>".
std::string Repr(const PySurface& self) {
  return "<dusk.Surface " + std::to_string(self.surface.Width()) + " x " +
         std::to_string(self.surface.Height()) + (self.surface.HasAlpha() ? ", alpha" : "") +
         (self.surface.IsWrapped() ? ", shared" : "") + ">";
}

bool HasAlpha(const PySurface& self) { return self.surface.HasAlpha(); }

// Where GetImpl gives null there is no flag to set, and the assignment passes without an error.
void SetHasAlpha(PySurface& self, bool value) {
  if (SurfaceImpl* impl = self.surface.GetImpl()) impl->AlphaFlag() = value;
}

void SetColorKeyAt(PySurface& self, std::int32_t x, std::int32_t y) {
  if (self.surface.SetColorKeyAt(x, y) != 0) {
    throw py::value_error("(" + std::to_string(x) + ", " + std::to_string(y) +
                          ") lies outside the surface");
  }
}

void ClearOf(PySurface& self, std::optional<std::uint32_t> color, const RectArg& rect) {
  const OptionalRect part(rect);
  (void)self.surface.Clear(color.value_or(0), part.pointer);
  // The library's Clear takes 0xFFFFFFFF for 0: that colour is 0 inverted.
  if (color == 0xFFFFFFFFu) {
    // The two steps take a cleared pixel from 0x00000000 to 0x00FFFFFF and then to 0xFFFFFFFF,
    // within the same rect as the clear. A color of None never compares equal to the constant, so
    // it skips them.
    self.surface.Invert(part.pointer);
    self.surface.InvertAlpha(part.pointer);
  }
}

}  // namespace

SurfaceClass AddSurface(py::module_& m) {
  // py::buffer_protocol makes pybind11 set up the type's buffer slots, which are then given other
  // functions below.
  SurfaceClass surface(m, "Surface", py::buffer_protocol(),
                       "A 32-bit picture. As a buffer it is height x width x 4 bytes of uint8, "
                       "each pixel's blue, green, red and alpha, so numpy.asarray(surface) "
                       "shows its pixels without a copy.");
  auto* type = reinterpret_cast<PyHeapTypeObject*>(surface.ptr());
  // Set before the module is handed out, because a Python subclass copies these slots from its
  // base when it is created.
  type->as_buffer.bf_getbuffer = GetPixelBuffer;
  // The two slots belong together: pybind11's own release would treat view->internal as a
  // buffer_info of its making, not as a BufferLayout.
  type->as_buffer.bf_releasebuffer = ReleasePixelBuffer;
  surface.def(py::init<>(), "An empty surface, 0 x 0.")
      .def_static("from_array", &FromArray, py::arg("array"),
                  "A surface of a height x width x 4 uint8 array (blue, green, red, alpha). A "
                  "C-contiguous, aligned, writable array is shared: the surface shows its "
                  "memory, with no copy, and keeps the array alive; writes through either "
                  "are seen by the other. Any other array is copied.")
      .def_static("create", &Create, py::arg("width"), py::arg("height"),
                  py::arg("color") = py::none(),
                  "A width x height surface, every pixel 0 (black, alpha 0), or every pixel "
                  "color, a 0xAARRGGBB word, exactly.")
      .def("clone", &Clone, "A copy with pixels of its own, whole rows without gaps.")
      .def_property_readonly(
          "width", [](const PySurface& s) { return s.surface.Width(); },
          "The width in pixels; 0 when empty.")
      .def_property_readonly(
          "height", [](const PySurface& s) { return s.surface.Height(); },
          "The height in pixels; 0 when empty.")
      .def_property("has_alpha", &HasAlpha, &SetHasAlpha,
                    "Whether the alpha bytes are meaningful (a kbi file, or a picture loaded "
                    "with its alpha that has a pixel below 255): blt_auto and blt_by_rate then "
                    "draw by alpha. Settable, for a surface given its alpha otherwise.")
      .def_property_readonly(
          "loaded", [](const PySurface& s) { return s.surface.IsLoaded(); },
          "Whether the surface holds a loaded picture (not one created or from an array).")
      .def_property_readonly(
          "color_key", [](const PySurface& s) { return s.surface.GetColorKey(); },
          "The colour key, 0x00RRGGBB: the pixel value keyed blits skip (all 32 bits).")
      .def(
          "set_color_key",
          [](PySurface& s, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
            // Each channel is a std::uint8_t, so a value outside 0 to 255 raises TypeError before
            // the key changes.
            s.surface.SetColorKey(red, green, blue);
          },
          py::arg("red"), py::arg("green"), py::arg("blue"),
          "Sets the colour key to red, green and blue (each 0-255), alpha 0.")
      .def("set_color_key_at", &SetColorKeyAt, py::arg("x"), py::arg("y"),
           "Sets the colour key to the red, green and blue of the pixel at (x, y), alpha 0. "
           "Raises ValueError for a point outside the surface.")
      .def(
          "get_pixel",
          [](const PySurface& s, std::int32_t x, std::int32_t y) {
            return s.surface.GetPixel(x, y);
          },
          py::arg("x"), py::arg("y"), "The pixel at (x, y) as 0xAARRGGBB; 0 outside.")
      .def(
          "alpha_at",
          [](const PySurface& s, std::int32_t x, std::int32_t y) {
            return s.surface.AlphaAt(x, y);
          },
          py::arg("x"), py::arg("y"),
          "The opacity 0-255 at (x, y): with has_alpha the alpha byte, else 0 for the colour "
          "key and 255 for any other pixel; 0 outside.")
      .def("clear", &ClearOf, py::arg("color") = py::none(), py::kw_only(),
           py::arg("rect") = py::none(),
           "Fills rect with color, a 0xAARRGGBB word (None: 0, black with alpha 0).")
      .def_property_readonly(
          "shared", [](const PySurface& s) { return s.surface.IsWrapped(); },
          "Whether the surface shows an array's memory (from_array).")
      .def("__repr__", &Repr);
  // The handle is returned so that the other Add functions can put their methods on the same
  // class.
  return surface;
}

}  // namespace dusk::python
