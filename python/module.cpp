// The Python module dusk: surfaces as arrays, loading and saving, the
// batch engine and the blits.
#include <pybind11/pybind11.h>

#include <string>

#include "dusk/version.h"
#include "python/binding.h"

PYBIND11_MODULE(dusk, m) {
  namespace python = dusk::python;
  m.doc() = "32-bit pictures (surfaces), their loading and saving, and the batch engine.";
  m.attr("__version__") = std::string(dusk::Version());
  python::AddErrors(m);
  python::SurfaceClass surface = python::AddSurface(m);
  python::AddLoadSave(m, surface);
  python::AddBlits(surface);
  python::AddEffects(surface);
  python::AddBatch(m);
  python::AddArchive(m);
}
