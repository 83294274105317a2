// dusk.Archive, the reader of an archive's members. Member names are the archive's bytes as UTF-8 text; a member is
// found as FileImage::Read finds it, by its name in lower case, the first of
// a repeated name.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dusk/file/file.h"
#include "python/binding.h"

namespace dusk::python {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The archive's bytes, its form and its directory, read once.
struct PyArchive {
  // The path as FileName gives it, or "<bytes>" for an archive opened from memory. It appears in
  // error messages and in the repr.
  std::string name;
  // A copy owned by this object. The offsets in entries count from its first byte, so the two must
  // change together.
  Bytes bytes;
  ArchiveForm form = ArchiveForm::kPlain;
  // In the directory's order, with repeated names kept. Find relies on that order to return the
  // first of them.
  std::vector<ArchiveEntry> entries;
};

// Takes its argument by value because ToLowerCase changes the text in place; the caller's name
// keeps its case.
std::string Lower(std::string text) {
  ToLowerCase(text);
  return text;
}

// Fills form and entries from bytes, so name and bytes must be set before the call. On failure it
// throws, and the half-built archive is dropped by the caller's unwinding.
void Parse(PyArchive& archive) {
  if (!ParseArchiveDirectory(archive.bytes.data(), archive.bytes.size(), archive.form,
                             archive.entries)) {
    ThrowArchiveError(archive.name, "not an archive");
  }
}

PyArchive OpenFile(const py::object& path) {
  PyArchive archive;
  // The Python object is turned into a plain string here, while the GIL is still held.
  archive.name = FileName(path);
  FileImage file;
  std::int32_t read = 0;
  {
    // The read touches C++ objects alone, so other Python threads may run meanwhile. The block
    // ends before any throw, because raising a Python exception needs the GIL again.
    py::gil_scoped_release unlocked;
    read = file.Read(archive.name);
  }
  if (read != 0) ThrowArchiveError(archive.name, ReadResultName(static_cast<ReadResult>(read)));
  // Stored as they are: an archive is never scrambled as a whole.
  if (file.IsScrambled()) ThrowArchiveError(archive.name, "not an archive");
  // Copied because file, which owns the content, is gone when this function returns.
  archive.bytes.assign(file.GetContent(), file.GetContent() + file.GetContentSize());
  Parse(archive);
  return archive;
}

// Decides by type: bytes, bytearray and memoryview are the archive itself, and anything else goes
// to OpenFile as a path. A str is therefore a file's name and not content.
PyArchive Open(const py::object& source) {
  if (!py::isinstance<py::bytes>(source) && !py::isinstance<py::bytearray>(source) &&
      !py::isinstance<py::memoryview>(source)) {
    return OpenFile(source);
  }
  PyArchive archive;
  archive.name = "<bytes>";
  const py::buffer_info info = py::reinterpret_borrow<py::buffer>(source).request();
  const auto* first = static_cast<const std::uint8_t*>(info.ptr);
  // A copy, so a bytearray changed later leaves the archive and its entries' offsets as they were.
  archive.bytes.assign(first, first + info.size * info.itemsize);
  Parse(archive);
  return archive;
}

// Scans the entries from the front and lowers each name as it goes, so the cost grows with the
// directory at each call. The reference returned points into archive.entries and holds while that
// vector is unchanged.
const ArchiveEntry& Find(const PyArchive& archive, const std::string& member) {
  const std::string wanted = Lower(member);
  const auto found = std::find_if(archive.entries.begin(), archive.entries.end(),
                                  [&](const ArchiveEntry& e) { return Lower(e.name) == wanted; });
  // The KeyError carries the name as the caller spelled it, not the lowered one.
  if (found == archive.entries.end()) throw py::key_error(member);
  return *found;
}

// A member's content: as stored, or decompressed. A compressed stream holds
// at most 18 bytes in every 2 and an eighth it stores, so a size beyond
// nine times the stored bytes is refused before it is allocated.
py::bytes Read(const PyArchive& archive, const std::string& member) {
  const ArchiveEntry& e = Find(archive, member);
  const std::uint8_t* stored = archive.bytes.data() + e.offset;
  // Equal sizes mark a member stored without compression, so its bytes are returned directly. An
  // empty member with nothing stored also ends here.
  if (e.stored == e.size) return py::bytes(reinterpret_cast<const char*>(stored), e.size);
  // With 100 bytes stored, a size of 900 gives 100 and passes, while 1000 gives 111 and is
  // refused. Dividing the size, instead of multiplying the stored count, cannot overflow.
  if (e.size / 9 > e.stored) ThrowArchiveError(archive.name + ":" + member, "damaged");
  Bytes content(e.size);
  LzssDecoder decoder;
  // A size of 0 with stored bytes skips the decoder and gives empty bytes.
  if (e.size != 0 && decoder.Decode(stored, e.stored, content.data(), e.size) != 0) {
    ThrowArchiveError(archive.name + ":" + member, "damaged");
  }
  return py::bytes(reinterpret_cast<const char*>(content.data()), content.size());
}

// Passes the content to the Python level load functions, so a member is decoded just as bytes
// given by the user are. The member's name goes along as the name argument.
py::object LoadMember(const PyArchive& archive, const std::string& member, bool withAlpha) {
  const py::bytes content = Read(archive, member);
  py::module_ dusk = py::module_::import("dusk");
  return dusk.attr(withAlpha ? "load_with_alpha" : "load")(content, py::arg("name") = member);
}

}  // namespace

void AddArchive(py::module_& m) {
  py::class_<PyArchive>(m, "Archive",
                        "The members of an archive (\"kobupack\" plain or \"kobupkEx\" "
                        "extended), read whole from a file or bytes. Raises ArchiveError.")
      .def(py::init(&Open), py::arg("source"),
           "The archive of a file (str or path) or of bytes; ArchiveError with cause \"not "
           "found\", \"reading failed\", ... or \"not an archive\".")
      .def_property_readonly(
          "form",
          [](const PyArchive& a) { return a.form == ArchiveForm::kPlain ? "plain" : "extended"; },
          "\"plain\" or \"extended\".")
      .def_property_readonly(
          "names",
          [](const PyArchive& a) {
            // Built anew at each access, so a caller may change the list without touching the
            // archive.
            std::vector<std::string> names;
            for (const ArchiveEntry& e : a.entries) names.push_back(e.name);
            return names;
          },
          "The members' names in the directory's order, letter case as stored.")
      .def_property_readonly(
          "entries",
          [](const PyArchive& a) {
            std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>> entries;
            // The full size comes before the stored size; swapping them would still compile, as
            // both are 32-bit numbers.
            for (const ArchiveEntry& e : a.entries) entries.emplace_back(e.name, e.size, e.stored);
            return entries;
          },
          "(name, size, stored size) of each member; compressed where they differ.")
      .def("read", &Read, py::arg("name"),
           "A member's content, found by its name in lower case (the first of a repeated "
           "name); KeyError when there is none, ArchiveError \"damaged\" for a compressed "
           "member that ends early.")
      .def("load", &LoadMember, py::arg("name"), py::kw_only(), py::arg("with_alpha") = false,
           "A member as a picture: load (or load_with_alpha) of its content under its name.")
      .def(
          "__contains__",
          [](const PyArchive& a, const std::string& member) {
            // The same match as in Find, but a missing name gives False here instead of a
            // KeyError.
            const std::string wanted = Lower(member);
            return std::any_of(a.entries.begin(), a.entries.end(),
                               [&](const ArchiveEntry& e) { return Lower(e.name) == wanted; });
          },
          py::arg("name"), "Whether a member has this name, in lower case.")
      .def(
          "__len__", [](const PyArchive& a) { return a.entries.size(); }, "The members.")
      .def("__repr__", [](const PyArchive& a) {
        return "<dusk.Archive " + a.name + ", " + std::to_string(a.entries.size()) + " members>";
      });
}

}  // namespace dusk::python
