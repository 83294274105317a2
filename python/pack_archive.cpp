// dusk.pack_archive, the writer of archives, from a folder's files or from
// (name, bytes) pairs, laid out by the library's ArchiveBuilder.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "dusk/file/file.h"
#include "python/binding.h"

namespace dusk::python {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The regular files directly inside folder, in byte order of their names;
// links and everything else are left out.
std::vector<std::pair<std::string, Bytes>> FolderMembers(const std::filesystem::path& folder) {
  // With an error_code the filesystem calls report failure without throwing. A path that does not
  // exist makes is_directory false and raises ValueError.
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    throw py::value_error(folder.string() + " is not a folder");
  }
  std::vector<std::pair<std::string, Bytes>> members;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    // symlink_status describes the link itself instead of its target, so a link to a regular file
    // is skipped as well.
    if (it->symlink_status(ec).type() != std::filesystem::file_type::regular) continue;
    std::ifstream in(it->path(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    Bytes content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened sets failbit without eofbit, so it raises here instead of
    // becoming an empty member.
    if (!in.good() && !in.eof()) ThrowArchiveError(it->path().string(), "reading failed");
    members.emplace_back(it->path().filename().string(), std::move(content));
  }
  // A listing that could not start or broke off part way ends the loop with ec set; raising here
  // avoids packing half a folder.
  if (ec) ThrowArchiveError(folder.string(), "reading failed");
  // Directory order is unspecified, so sorting makes the same files give the same member order.
  // std::string compares bytes as unsigned: "B" (0x42) comes before "a" (0x61).
  std::sort(members.begin(), members.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return members;
}

// Walks the iterable once and copies every member, so a generator will do, and later changes to
// the caller's buffers do not reach the archive.
std::vector<std::pair<std::string, Bytes>> PairMembers(const py::iterable& pairs) {
  std::vector<std::pair<std::string, Bytes>> members;
  for (const py::handle item : pairs) {
    // The length is tested before items 0 and 1 are read. The pair must be a tuple; a two-element
    // list raises TypeError.
    const bool pair = py::isinstance<py::tuple>(item) && py::len(item) == 2;
    if (!pair || !py::isinstance<py::str>(item[py::int_(0)]) ||
        !py::isinstance<py::buffer>(item[py::int_(1)])) {
      throw py::type_error("a member is a (name, bytes) pair");
    }
    const std::string name = item[py::int_(0)].cast<std::string>();
    const py::buffer_info info = py::reinterpret_borrow<py::buffer>(item[py::int_(1)]).request();
    const auto* first = static_cast<const std::uint8_t*>(info.ptr);
    members.emplace_back(name, Bytes(first, first + info.size * info.itemsize));
  }
  return members;
}

// The match is exact, so "Plain" raises ValueError.
ArchiveForm FormOf(const std::string& form) {
  if (form == "plain") return ArchiveForm::kPlain;
  if (form == "extended") return ArchiveForm::kExtended;
  throw py::value_error("form is \"plain\" or \"extended\", not \"" + form + "\"");
}

// Collects and checks the members, builds the archive in memory and writes it last, so a bad name
// or form raises before the target path is touched.
void Pack(const py::object& path, const py::object& members, const std::string& form) {
  const std::string name = FileName(path);
  // Tested before the iterable route because a str is iterable too: a folder's name would
  // otherwise be walked letter by letter.
  const bool isFolder = py::isinstance<py::str>(members) || py::hasattr(members, "__fspath__");
  const auto list = isFolder ? FolderMembers(FileName(members)) : PairMembers(members);
  if (list.empty()) throw py::value_error("an archive has at least one member");
  const ArchiveForm archiveForm = FormOf(form);
  for (const auto& [member, content] : list) {
    if (!IsArchiveMemberName(member)) {
      throw py::value_error("\"" + member +
                            "\" is no member name: 1 to 31 bytes, no separator, "
                            "\":\" or 0 byte, neither \".\" nor \"..\"");
    }
    // The largest size let through is 4294967294 bytes, so the cast to 32 bits in the Add call
    // below loses nothing.
    if (content.size() > 0xFFFFFFFEu) ThrowArchiveError(member, "too large");
  }
  // Add refuses an archive beyond 32-bit offsets, or one without memory.
  bool added = true;
  bool built = false;
  Bytes archive;
  {
    // list and archive are plain C++ objects, so no Python object is touched while the members are
    // laid out.
    py::gil_scoped_release unlocked;
    ArchiveBuilder builder(archiveForm);
    for (const auto& [member, content] : list) {
      // Once one Add fails, the && skips the remaining ones and added stays false, which also
      // keeps Build from running.
      added = added && builder.Add(member, content.data(), std::uint32_t(content.size()));
    }
    built = added && builder.Build(archive);
  }
  // The archive as a whole was refused, so the error carries its path, whereas the size check
  // above names the member.
  if (!added) ThrowArchiveError(name, "too large");
  // pybind11 turns bad_alloc into MemoryError.
  if (!built) throw std::bad_alloc();
  std::int32_t written = 0;
  {
    py::gil_scoped_release unlocked;
    written = FileImage::Write(name, archive.data(), static_cast<std::uint32_t>(archive.size()));
  }
  if (written != 0) ThrowArchiveError(name, WriteResultName(static_cast<WriteResult>(written)));
}

}  // namespace

void AddPackArchive(py::module_& m) {
  m.def("pack_archive", &Pack, py::arg("path"), py::arg("members"), py::kw_only(),
        py::arg("form") = "extended",
        "Writes an archive of members: a folder (str or path; its regular files, in byte order "
        "of their names) or an iterable of (name, bytes), in that order. The extended form "
        "compresses a member where that makes it smaller. The file takes an existing one's "
        "place only when complete. Raises ValueError for a name no member can have, "
        "ArchiveError when the file cannot be written.");
}

}  // namespace dusk::python
