// Loading pictures from files and bytes, saving surfaces; a failure raises
// dusk.LoadError or dusk.SaveError with the library's name of its cause.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "dusk/surface/picture_info.h"
#include "dusk/surface/surface.h"
#include "python/arguments.h"
#include "python/binding.h"

namespace dusk::python {
namespace {

// Decides between the two routes of LoadAny. Other buffers, such as a numpy array, do not count as
// bytes: they go on to FileName, where os.fspath refuses them with TypeError.
bool IsBytes(const py::object& source) {
  return py::isinstance<py::bytes>(source) || py::isinstance<py::bytearray>(source) ||
         py::isinstance<py::memoryview>(source);
}

// Load gives 1 for every cause; LoadWithAlpha of the same file names it.
// Should that load, the first failed for the one reason it has alone: no
// memory for the surface.
LoadFailure CauseOfFile(const std::string& name) {
  // The probe is loaded just for its result code, and its pixels are dropped on return. The second
  // load is paid for on the failure path alone.
  Surface probe;
  const auto cause = static_cast<LoadFailure>(probe.LoadWithAlpha(name));
  return cause == LoadFailure::kNone ? LoadFailure::kNoMemory : cause;
}

// The same second try for bytes. The caller must still hold the buffer, because the span does not
// own the memory it points to.
LoadFailure CauseOfBytes(std::span<const std::byte> bytes, const std::string& name) {
  Surface probe;
  const auto cause = static_cast<LoadFailure>(probe.LoadWithAlphaFromMemory(bytes, name));
  return cause == LoadFailure::kNone ? LoadFailure::kNoMemory : cause;
}

// Chooses the library call: kPlain is load, kWithAlpha load_with_alpha, kOpaque load_opaque.
// LoadBytes refuses the last.
enum class Form { kPlain, kWithAlpha, kOpaque };

// Loads into a surface that no Python code can see yet, which is why the GIL can be released
// meanwhile.
PySurface LoadFile(const std::string& name, Form form) {
  PySurface result;
  std::int32_t code = 0;
  {
    // Other Python threads run while the file is read and decoded. The block must end before a
    // throw below, because building the exception needs the GIL again.
    py::gil_scoped_release unlocked;
    switch (form) {
      case Form::kPlain:
        code = result.surface.Load(name);
        break;
      case Form::kWithAlpha:
        code = result.surface.LoadWithAlpha(name);
        break;
      case Form::kOpaque:
        code = result.surface.LoadOpaque(name);
        break;
    }
  }
  if (code == 0) return result;
  // Only the code of LoadWithAlpha is a LoadFailure, so it is used directly. The other two forms
  // fall through to CauseOfFile; ThrowLoadError does not return.
  if (form == Form::kWithAlpha) ThrowLoadError(name, static_cast<LoadFailure>(code));
  ThrowLoadError(name, CauseOfFile(name));
}

// pybind11 converts region from a sequence of exactly four integers; another length raises
// TypeError before this runs.
PySurface LoadRegionOf(const py::object& name, const std::array<std::int32_t, 4>& region) {
  // The name is resolved before the GIL is released, since FileName calls into Python.
  const std::string file = FileName(name);
  const Rect part{region[0], region[1], region[2], region[3]};
  PySurface result;
  Size whole;
  std::int32_t code = 0;
  {
    py::gil_scoped_release unlocked;
    code = result.surface.LoadRegion(file, part, &whole);
  }
  if (code == 0) return result;
  // The picture's size is known only when the region missed it.
  if (whole.width > 0) {
    // For a 640 x 480 picture, region (640, 0, 700, 50) starts just past the last column, so it
    // covers no pixel and raises ValueError with that size in the text.
    throw py::value_error("the region does not meet the picture of " + std::to_string(whole.width) +
                          " x " + std::to_string(whole.height));
  }
  // No size was reported, so the region was not to blame: the whole file is probed for the cause.
  ThrowLoadError(file, CauseOfFile(file));
}

// Expects a source that IsBytes accepted, since the borrow below does not check the type.
PySurface LoadBytes(const py::object& source, const std::string& name, Form form) {
  if (form == Form::kOpaque) throw py::type_error("load_opaque takes a file's name");
  // info holds the buffer until the function returns, so the memory stays valid while the GIL is
  // released and during CauseOfBytes. A bytearray cannot be resized in that time.
  const py::buffer_info info = py::reinterpret_borrow<py::buffer>(source).request();
  const std::span<const std::byte> bytes(static_cast<const std::byte*>(info.ptr),
                                         static_cast<std::size_t>(info.size * info.itemsize));
  PySurface result;
  std::int32_t code = 0;
  {
    py::gil_scoped_release unlocked;
    code = form == Form::kPlain ? result.surface.LoadFromMemory(bytes, name)
                                : result.surface.LoadWithAlphaFromMemory(bytes, name);
  }
  if (code == 0) return result;
  const std::string shown = name.empty() ? "<bytes>" : name;
  if (form == Form::kWithAlpha) ThrowLoadError(shown, static_cast<LoadFailure>(code));
  ThrowLoadError(shown, CauseOfBytes(bytes, name));
}

// Sends a source to LoadBytes or LoadFile. The test is whether name was given, not whether it is
// empty, so name="" with a file raises TypeError too.
PySurface LoadAny(const py::object& source, const std::optional<std::string>& name, Form form) {
  if (IsBytes(source)) return LoadBytes(source, name.value_or(""), form);
  if (name) throw py::type_error("name= goes with bytes; a file is named by its first argument");
  return LoadFile(FileName(source), form);
}

// The shared frame of the save methods: it resolves the name with the GIL held, calls save without
// it and raises SaveError for any result but 0. A callable passed here must therefore touch no
// Python object.
template <typename Save>
void SaveWith(const PySurface& self, const py::object& name, Save save) {
  const std::string file = FileName(name);
  std::int32_t result = 0;
  {
    py::gil_scoped_release unlocked;
    result = save(self.surface, file);
  }
  if (result != 0) ThrowSaveError(file, result);
}

constexpr const char* kLoadDoc =
    "The picture of a file (str or path), or of bytes with name= standing for the file's name "
    "(its extension chooses the kbi route and the plug-in; without it the bytes are BMP, JPEG, "
    "PNG or GIF by their content). Every alpha byte is 0, except a kbi file's. Raises "
    "LoadError.";

}  // namespace

// os.fspath returns a str unchanged, calls __fspath__ on a path object and raises TypeError for
// anything else. It also lets bytes through, so b"a.png" is turned away by the check after it. The
// result is UTF-8. Pack in pack_archive.cpp uses this too.
std::string FileName(const py::object& name) {
  py::object path = py::module_::import("os").attr("fspath")(name);
  if (!py::isinstance<py::str>(path)) throw py::type_error("a file's name is a str or a str path");
  return path.cast<std::string>();
}

// Loaders make new surfaces and so become functions of the module; savers act on an existing one
// and become methods of the class.
void AddLoadSave(py::module_& m, SurfaceClass& surface) {
  m.def("set_picture_limit", &SetPictureLimit, py::arg("pixels"),
        "The most pixels a picture loaded from a file or bytes may have, for the whole "
        "process (default 2**27); a larger one raises LoadError with cause \"too large\".");
  m.def("picture_limit", &PictureLimit, "The picture limit in pixels.");
  m.def(
      "load",
      [](const py::object& source, const std::optional<std::string>& name) {
        return LoadAny(source, name, Form::kPlain);
      },
      py::arg("source"), py::kw_only(), py::arg("name") = py::none(), kLoadDoc);
  m.def(
      "load_with_alpha",
      [](const py::object& source, const std::optional<std::string>& name) {
        return LoadAny(source, name, Form::kWithAlpha);
      },
      py::arg("source"), py::kw_only(), py::arg("name") = py::none(),
      "As load, keeping the picture's own transparency; an opaque picture gets alpha 255.");
  m.def("load_region", &LoadRegionOf, py::arg("name"), py::arg("region"),
        "As load of a file, only the part region (left, top, right, bottom) cut to the "
        "picture: JPEG and PNG pictures are decoded only down to its last row, so one damaged "
        "below it loads. Raises LoadError, or ValueError for a region that misses the "
        "picture.");
  // Bytes are refused inside LoadBytes, so load_opaque(b"...") raises TypeError with a message of
  // its own.
  m.def(
      "load_opaque",
      [](const py::object& name) { return LoadAny(name, std::nullopt, Form::kOpaque); },
      py::arg("name"), "As load of a file, every alpha 255.");
  surface.def(
      "save",
      [](const PySurface& self, const py::object& name, const RectArg& rect) {
        const OptionalRect part(rect);
        // Capturing part by reference works because SaveWith calls the lambda before it returns,
        // while part is still in scope.
        SaveWith(self, name, [&part](const Surface& s, const std::string& f) {
          return s.Save(f, part.pointer);
        });
      },
      py::arg("name"), py::kw_only(), py::arg("rect") = py::none(),
      "A 24-bit BMP file of rect (None: the whole surface; its pixels outside the surface "
      "black), alpha dropped, whatever the extension. Raises SaveError.");
  surface.def(
      "save_webp",
      [](const PySurface& self, const py::object& name, bool lossless, int quality) {
        SaveWith(self, name, [&](const Surface& s, const std::string& f) {
          return s.SaveWebp(f, WebpOptions{lossless, quality});
        });
      },
      py::arg("name"), py::kw_only(), py::arg("lossless") = true, py::arg("quality") = 75,
      "A WebP file with its alpha, lossless or lossy at quality 0-100 (for a lossless file "
      "the effort). Raises SaveError (cause \"no webp encoder\" in a build without one).");
  surface.def(
      "save_png",
      [](const PySurface& self, const py::object& name) {
        SaveWith(self, name, [](const Surface& s, const std::string& f) { return s.SavePng(f); });
      },
      py::arg("name"), "An 8-bit RGBA PNG file (RGB when every alpha is 255). Raises SaveError.");
  // There is no kw_only here, so compress may also be given by position, as in save_kbi("a.kbi",
  // True).
  surface.def(
      "save_kbi",
      [](const PySurface& self, const py::object& name, bool compress) {
        SaveWith(self, name, [compress](const Surface& s, const std::string& f) {
          return s.SaveKbi(f, compress);
        });
      },
      py::arg("name"), py::arg("compress") = false,
      "A kbi file with its alpha, raw or LZSS compressed. Raises SaveError.");
}

}  // namespace dusk::python
