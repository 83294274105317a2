// The pieces of the Python module, each added by a file of its own.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "dusk/surface/surface.h"

namespace dusk::python {

namespace py = pybind11;

// What a Python Surface holds: the surface, and the object whose memory it
// shows when it wraps an array (None otherwise), kept alive as long as it.
struct PySurface {
  Surface surface;
  py::object owner = py::none();
};

using SurfaceClass = py::class_<PySurface>;

// A file's name as the library takes it: str or os.PathLike, in UTF-8;
// TypeError for anything else.
std::string FileName(const py::object& name);

void AddErrors(py::module_& m);
// Raise dusk.LoadError or dusk.SaveError, their cause named as the library
// names it.
[[noreturn]] void ThrowLoadError(std::string_view name, LoadFailure cause);
[[noreturn]] void ThrowSaveError(std::string_view name, std::int32_t result);
// Raise dusk.ArchiveError with the cause in the library's words.
[[noreturn]] void ThrowArchiveError(std::string_view name, std::string_view cause);

SurfaceClass AddSurface(py::module_& m);
void AddLoadSave(py::module_& m, SurfaceClass& surface);
void AddBatch(py::module_& m);
void AddEffects(SurfaceClass& surface);
void AddBlits(SurfaceClass& surface);
void AddGeometry(SurfaceClass& surface);
void AddArchive(py::module_& m);
void AddPackArchive(py::module_& m);

}  // namespace dusk::python
