#include "tools/pack.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <random>
#include <set>
#include <system_error>
#include <vector>

namespace dusk::pack {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

bool ReadFile(const fs::path& path, Bytes& bytes, std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    error = path.string() + ": not a readable file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot open";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = path.string() + ": read error";
    return false;
  }
  return true;
}

// Writes next to the target and renames over it, so a failure never leaves a
// partial file under the target's name.
bool WriteFileAtomically(const fs::path& path, const Bytes& bytes, std::string& error) {
  fs::path temp = path;
  temp += ".tmp-" + std::to_string(std::random_device()());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      error = path.string() + ": cannot write";
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    error = path.string() + ": cannot write";
    return false;
  }
  return true;
}

std::string Lower(std::string s) {
  ToLowerCase(s);
  return s;
}

bool LoadDirectory(const fs::path& archive, Bytes& bytes, ArchiveForm& form,
                   std::vector<ArchiveEntry>& entries, std::string& error) {
  if (!ReadFile(archive, bytes, error)) return false;
  if (!ParseArchiveDirectory(bytes.data(), bytes.size(), form, entries)) {
    error = archive.string() + ": not an archive, or damaged";
    return false;
  }
  return true;
}

}  // namespace

fs::path ArchiveFor(const fs::path& folder) {
  fs::path clean = folder;
  while (clean.has_relative_path() && !clean.has_filename()) clean = clean.parent_path();
  clean += ".dat";
  return clean;
}

bool PackFolder(const fs::path& folder, const fs::path& archive, ArchiveForm form,
                std::ostream& note, std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error = folder.string() + ": not a folder";
    return false;
  }
  std::vector<std::string> names;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (it->is_regular_file(ec)) {
      names.push_back(name);
    } else {
      note << "skipping " << it->path().string() << ": not a regular file\n";
    }
  }
  if (ec) {
    error = folder.string() + ": cannot list: " + ec.message();
    return false;
  }
  std::sort(names.begin(), names.end());
  std::set<std::string> seen;
  ArchiveBuilder builder(form);
  for (const std::string& name : names) {
    if (!seen.insert(Lower(name)).second) {
      error = folder.string() + ": names differ only in letter case: " + name;
      return false;
    }
    if (name.size() > ArchiveBuilder::kMaxNameSize) {
      error = name + ": name longer than " + std::to_string(ArchiveBuilder::kMaxNameSize) + " bytes";
      return false;
    }
    Bytes bytes;
    if (!ReadFile(folder / name, bytes, error)) return false;
    if (bytes.size() > 0xFFFFFFFEu ||
        !builder.Add(name, bytes.data(), static_cast<std::uint32_t>(bytes.size()))) {
      error = name + ": cannot be packed (name or size out of range)";
      return false;
    }
  }
  if (names.empty()) {
    error = folder.string() + ": no files to pack";
    return false;
  }
  Bytes packed;
  if (!builder.Build(packed)) {
    error = "out of memory";
    return false;
  }
  return WriteFileAtomically(archive, packed, error);
}

bool ListArchive(const fs::path& archive, std::ostream& out, std::string& error) {
  Bytes bytes;
  ArchiveForm form;
  std::vector<ArchiveEntry> entries;
  if (!LoadDirectory(archive, bytes, form, entries, error)) return false;
  out << (form == ArchiveForm::kExtended ? "extended" : "plain") << " archive, "
      << entries.size() << " members\n";
  for (const ArchiveEntry& e : entries) {
    out << std::setw(10) << e.size << ' ' << std::setw(10) << e.stored << ' ' << e.name << '\n';
  }
  return true;
}

bool ExtractArchive(const fs::path& archive, const fs::path& folder, std::ostream& note,
                    std::string& error) {
  Bytes bytes;
  ArchiveForm form;
  std::vector<ArchiveEntry> entries;
  if (!LoadDirectory(archive, bytes, form, entries, error)) return false;

  std::vector<std::pair<std::string, Bytes>> files;
  std::set<std::string> seen;
  for (const ArchiveEntry& e : entries) {
    // Only bare names: a member must not reach outside the folder.
    if (!IsArchiveMemberName(e.name)) {
      error = archive.string() + ": member name is not a plain file name: " + e.name;
      return false;
    }
    if (!seen.insert(Lower(e.name)).second) {
      note << "skipping " << e.name << ": an earlier member has the same name\n";
      continue;
    }
    const std::uint8_t* stored = bytes.data() + e.offset;
    Bytes content;
    if (e.stored == e.size) {
      content.assign(stored, stored + e.size);
    } else {
      content.resize(e.size);
      LzssDecoder decoder;
      if (e.size != 0 && decoder.Decode(stored, e.stored, content.data(), e.size) != 0) {
        error = archive.string() + ": member " + e.name + ": compressed data ends early";
        return false;
      }
    }
    files.emplace_back(e.name, std::move(content));
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) {
    error = folder.string() + ": cannot create the folder";
    return false;
  }
  for (const auto& [name, content] : files) {
    if (!WriteFileAtomically(folder / name, content, error)) return false;
  }
  return true;
}

bool ScrambleFile(const fs::path& input, const fs::path& output, std::string& error) {
  Bytes bytes;
  if (!ReadFile(input, bytes, error)) return false;
  if (HasScrambleMarker(bytes.data(), bytes.size())) {
    error = input.string() + ": already scrambled";
    return false;
  }
  Bytes scrambled(kScrambleMarker, kScrambleMarker + kScrambleMarkerSize);
  scrambled.reserve(bytes.size() + kScrambleMarkerSize);
  for (std::uint8_t b : bytes) scrambled.push_back(ScrambleByte(b));
  return WriteFileAtomically(output, scrambled, error);
}

bool RestoreFile(const fs::path& input, const fs::path& output, std::string& error) {
  Bytes bytes;
  if (!ReadFile(input, bytes, error)) return false;
  if (!HasScrambleMarker(bytes.data(), bytes.size())) {
    error = input.string() + ": not scrambled";
    return false;
  }
  Bytes restored;
  restored.reserve(bytes.size() - kScrambleMarkerSize);
  for (std::size_t i = kScrambleMarkerSize; i < bytes.size(); ++i) {
    restored.push_back(RestoreByte(bytes[i]));
  }
  return WriteFileAtomically(output, restored, error);
}

}  // namespace dusk::pack
