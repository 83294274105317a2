// dusk.Error and its two kinds. Each exception carries the cause as the
// library names it (.cause), the file's name (.name) and the code (.code).
#include <Python.h>

#include <string>

#include "dusk/surface/picture_info.h"
#include "dusk/surface/surface_results.h"
#include "python/binding.h"

namespace dusk::python {
namespace {

// The classes, made once when the module is imported and kept for the
// process's life, as CPython keeps its own exception types.
PyObject* loadError = nullptr;
PyObject* saveError = nullptr;
PyObject* archiveError = nullptr;

// Builds the instance first and hangs the attributes on it afterwards, so the class needs no
// constructor of its own. It runs Python code, so the caller must hold the GIL, and type must be a
// class that AddErrors has already made.
[[noreturn]] void Raise(PyObject* type, std::string_view name, std::string_view cause,
                        std::int32_t code, std::string_view what) {
  // With "cannot load", "a.png" and "damaged" the text is "cannot load a.png: damaged".
  const std::string message =
      std::string(what) + " " + std::string(name) + ": " + std::string(cause);
  py::object error = py::reinterpret_borrow<py::object>(type)(message);
  error.attr("cause") = py::str(std::string(cause));
  error.attr("name") = py::str(std::string(name));
  error.attr("code") = code;
  // The finished instance becomes Python's pending error, and error_already_set picks that up when
  // it is constructed, so this must come before the throw.
  PyErr_SetObject(type, error.ptr());
  throw py::error_already_set();
}

// PyErr_NewExceptionWithDoc hands over one reference, which the returned pointer keeps. The module
// gets a second through the borrow, so deleting the name from the module does not free the class.
PyObject* NewError(py::module_& m, const char* name, PyObject* base, const char* doc) {
  const std::string qualified = std::string("dusk.") + name;
  PyObject* type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, base, nullptr);
  if (type == nullptr) throw py::error_already_set();
  m.add_object(name, py::reinterpret_borrow<py::object>(type));
  return type;
}

}  // namespace

void ThrowLoadError(std::string_view name, LoadFailure cause) {
  Raise(loadError, name, LoadFailureName(cause), static_cast<std::int32_t>(cause), "cannot load");
}

void ThrowSaveError(std::string_view name, std::int32_t result) {
  Raise(saveError, name, SaveResultName(static_cast<SaveResult>(result)), result, "cannot save");
}

// The cause is text from the caller rather than an enum's name, so there is no number to report
// and .code is 0.
void ThrowArchiveError(std::string_view name, std::string_view cause) {
  Raise(archiveError, name, cause, 0, "archive");
}

void AddErrors(py::module_& m) {
  // The base comes first because the three classes below derive from it: "except dusk.Error" then
  // catches them all.
  PyObject* base = NewError(m, "Error", PyExc_Exception, "A failure of the dusk library.");
  loadError = NewError(m, "LoadError", base,
                       "A picture that does not load. .cause names why: \"missing\", \"cannot "
                       "be read\", \"not a picture\", \"damaged\", \"too large\", \"no memory\".");
  saveError = NewError(m, "SaveError", base,
                       "A file that was not written. .cause names why, as the library's "
                       "SaveResult does.");
  archiveError = NewError(m, "ArchiveError", base,
                          "An archive that cannot be read or written. .cause names why: a "
                          "read's (\"not found\", \"reading failed\", ...), \"not an "
                          "archive\", \"damaged\", \"too large\", or a write's (\"cannot be "
                          "created\", ...); .code is 0.");
}

}  // namespace dusk::python
