#include "tools/pack.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <new>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "dusk/platform/codepage.h"
#include "dusk/platform/system_path.h"
#include "tools/pack_files.h"

namespace dusk::pack {
namespace {

namespace fs = std::filesystem;

// The reader takes a size of 0xFFFFFFFF for one it cannot allocate.
constexpr std::uint64_t kLargestMember = 0xFFFFFFFEu;
constexpr std::uint64_t kLargestArchive = 0xFFFFFFFFu;

std::string Lower(std::string s) {
  ToLowerCase(s);
  return s;
}

// A file to pack: its name in the code page, which becomes the member's
// name, and its path.
struct FileToPack {
  std::string name;
  fs::path path;
  bool operator<(const FileToPack& other) const { return name < other.name; }
};

// The regular files directly inside folder, in byte order of their names;
// symbolic links and everything else are skipped with a note.
bool ListFiles(const fs::path& folder, std::ostream& note, std::vector<FileToPack>& files,
               std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error = folder.string() + ": not a folder";
    return false;
  }
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // The entry itself: a link is never followed out of the folder, and the
    // read refuses one that takes a file's place after this (O_NOFOLLOW).
    const fs::file_type type = it->symlink_status(ec).type();
    if (ec) break;
    if (type == fs::file_type::symlink) {
      note << "skipping " << it->path().string() << ": a symbolic link\n";
    } else if (type == fs::file_type::regular) {
      FileToPack file{{}, it->path()};
      if (!platform::NameFromPath(it->path().filename(), file.name)) {
        error = it->path().string() + ": the name cannot be written in the code page";
        return false;
      }
      files.push_back(std::move(file));
    } else {
      note << "skipping " << it->path().string() << ": not a regular file\n";
    }
  }
  if (ec) {
    error = folder.string() + ": cannot list: " + ec.message();
    return false;
  }
  if (files.empty()) {
    error = folder.string() + ": no files to pack";
    return false;
  }
  std::sort(files.begin(), files.end());
  return true;
}

// Refuses the names and sizes no archive can hold before any file is read.
// A plain archive stores every byte, so its size is known now; an extended
// one may still fit once its members are compressed.
bool CheckMembers(const fs::path& folder, const std::vector<FileToPack>& files, ArchiveForm form,
                  std::string& error) {
  std::set<std::string> seen;
  const std::uint64_t entrySize =
      form == ArchiveForm::kExtended ? kExtendedEntrySize : kPlainEntrySize;
  std::uint64_t total = kArchiveHeaderSize + files.size() * entrySize;
  for (const auto& [name, path] : files) {
    if (!seen.insert(Lower(name)).second) {
      error = folder.string() + ": names differ only in letter case: " + name;
      return false;
    }
    if (name.size() > ArchiveBuilder::kMaxNameSize) {
      error =
          name + ": name longer than " + std::to_string(ArchiveBuilder::kMaxNameSize) + " bytes";
      return false;
    }
    if (!IsBareMemberName(name)) {
      error = name + ": not a name a member can have";
      return false;
    }
    std::error_code ec;
    const std::uint64_t size = fs::file_size(path, ec);
    if (ec) {
      error = path.string() + ": cannot get its size: " + ec.message();
      return false;
    }
    if (size > kLargestMember) {
      error = name + ": " + std::to_string(size) + " bytes, more than a member can have";
      return false;
    }
    total += size;
  }
  if (form == ArchiveForm::kPlain && total > kLargestArchive) {
    error = folder.string() + ": the files are too large together for one archive";
    return false;
  }
  return true;
}

}  // namespace

bool IsBareMemberName(std::string_view name) {
  if (!IsArchiveMemberName(name) || name.find_first_of("/\\") != std::string_view::npos) {
    return false;
  }
  // A lead byte with no byte after it is no character: the reader cannot
  // find such a member, and a system that converts names would make another.
  const platform::CodePage page = platform::ActiveCodePage();
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (platform::IsLeadByte(page, static_cast<unsigned char>(name[i])) && ++i == name.size()) {
      return false;
    }
  }
  return true;
}

fs::path ArchiveFor(const fs::path& folder) {
  fs::path clean = folder;
  while (clean.has_relative_path() && !clean.has_filename()) clean = clean.parent_path();
  clean += ".dat";
  return clean;
}

bool PackFolder(const fs::path& folder, const fs::path& archive, ArchiveForm form,
                std::ostream& note, std::string& error) {
  std::vector<FileToPack> files;
  if (!ListFiles(folder, note, files, error) || !CheckMembers(folder, files, form, error)) {
    return false;
  }
  ArchiveBuilder builder(form);
  for (const auto& [name, path] : files) {
    Bytes bytes;
    if (!ReadFileBounded(path, kLargestMember, bytes, error)) return false;
    if (!builder.Add(name, bytes.data(), static_cast<std::uint32_t>(bytes.size()))) {
      error = name + ": cannot be packed (the archive would be too large, or no memory)";
      return false;
    }
  }
  Bytes packed;
  if (!builder.Build(packed)) {
    error = "out of memory";
    return false;
  }
  return ReplaceFile(archive, packed, error);
}

bool ListArchive(const fs::path& archive, std::ostream& out, std::string& error) {
  Bytes bytes;
  ArchiveForm form;
  std::vector<ArchiveEntry> entries;
  if (!LoadArchive(archive, bytes, form, entries, error)) return false;
  out << (form == ArchiveForm::kExtended ? "extended" : "plain") << " archive, " << entries.size()
      << " members\n";
  for (const ArchiveEntry& e : entries) {
    out << std::setw(10) << e.size << ' ' << std::setw(10) << e.stored << ' ' << e.name << '\n';
  }
  return true;
}

bool ScrambleFile(const fs::path& input, const fs::path& output, std::string& error) {
  Bytes bytes;
  if (!ReadFileBounded(input, kLargestMember - kScrambleMarkerSize, bytes, error)) return false;
  if (HasScrambleMarker(bytes.data(), bytes.size())) {
    error = input.string() + ": already scrambled";
    return false;
  }
  for (std::uint8_t& b : bytes) b = ScrambleByte(b);
  try {
    bytes.insert(bytes.begin(), kScrambleMarker, kScrambleMarker + kScrambleMarkerSize);
  } catch (const std::bad_alloc&) {
    error = "out of memory";
    return false;
  }
  return ReplaceFile(output, bytes, error);
}

bool RestoreFile(const fs::path& input, const fs::path& output, std::string& error) {
  Bytes bytes;
  if (!ReadFileBounded(input, kLargestMember, bytes, error)) return false;
  if (!HasScrambleMarker(bytes.data(), bytes.size())) {
    error = input.string() + ": not scrambled";
    return false;
  }
  bytes.erase(bytes.begin(), bytes.begin() + kScrambleMarkerSize);
  for (std::uint8_t& b : bytes) b = RestoreByte(b);
  return ReplaceFile(output, bytes, error);
}

}  // namespace dusk::pack
