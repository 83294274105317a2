// The Python module dusk: surfaces as arrays, loading and saving, the
// batch engine and the blits.
#include <pybind11/pybind11.h>

#include <string>

#include "dusk/version.h"
#include "python/binding.h"

PYBIND11_MODULE(dusk, m) {
  namespace python = dusk::python;
  m.doc() =
      "32-bit pictures (surfaces), their loading and saving, the batch engine, the blits and "
      "effects, and archives. A pixel is a 0xAARRGGBB word and a colour an int of that form; "
      "rectangles are (left, top, right, bottom), right and bottom exclusive, None for the "
      "whole surface.";
  m.attr("__version__") = std::string(dusk::Version());
  // The exception classes come first: until AddErrors has run, the pointers that the Throw
  // functions use are null.
  python::AddErrors(m);
  // The class is registered before the functions that take or return surfaces, so pybind11 can
  // write its Python name into their signatures, and the calls below need the handle it returns.
  python::SurfaceClass surface = python::AddSurface(m);
  python::AddLoadSave(m, surface);
  python::AddBlits(surface);
  python::AddEffects(surface);
  python::AddGeometry(surface);
  python::AddBatch(m);
  python::AddArchive(m);
  python::AddPackArchive(m);
}
