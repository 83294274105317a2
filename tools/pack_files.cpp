#include "tools/pack_files.h"

#include <fstream>
#include <new>
#include <random>
#include <system_error>

#include "dusk/platform/durable_file.h"

namespace dusk::pack {

namespace fs = std::filesystem;

bool ReadFileBounded(const fs::path& path, std::uint64_t limit, Bytes& bytes, std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    error = path.string() + ": not a readable file";
    return false;
  }
  const std::uint64_t size = fs::file_size(path, ec);
  if (ec) {
    error = path.string() + ": cannot get its size: " + ec.message();
    return false;
  }
  if (size > limit) {
    error = path.string() + ": " + std::to_string(size) + " bytes, more than the " +
            std::to_string(limit) + " it may have";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot open";
    return false;
  }
  if (size > bytes.max_size()) {
    error = path.string() + ": out of memory";
    return false;
  }
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    error = path.string() + ": out of memory";
    return false;
  }
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  if (in.bad()) {
    error = path.string() + ": read error";
    return false;
  }
  // A file that shrank or grew since its size was taken is not read whole.
  if (static_cast<std::uint64_t>(in.gcount()) != size ||
      in.peek() != std::ifstream::traits_type::eof()) {
    error = path.string() + ": changed while being read";
    return false;
  }
  return true;
}

bool LoadArchive(const fs::path& path, Bytes& bytes, ArchiveForm& form,
                 std::vector<ArchiveEntry>& entries, std::string& error) {
  // Offsets are 32-bit: no archive is larger.
  if (!ReadFileBounded(path, 0xFFFFFFFFu, bytes, error)) return false;
  if (!ParseArchiveDirectory(bytes.data(), bytes.size(), form, entries)) {
    error = path.string() + ": not an archive, or damaged";
    return false;
  }
  return true;
}

fs::path TemporaryNameBeside(const fs::path& path) {
  std::random_device random;
  fs::path temp;
  std::error_code ec;
  do {
    temp = path;
    temp += ".tmp-" + std::to_string(random());
  } while (fs::exists(fs::symlink_status(temp, ec)));
  return temp;
}

bool ReplaceFile(const fs::path& path, const Bytes& bytes, std::string& error) {
  const fs::path temp = TemporaryNameBeside(path);
  if (!platform::WriteNewFileDurably(temp, bytes.data(), bytes.size())) {
    error = path.string() + ": cannot write";
    return false;
  }
  // The new file keeps the permissions of the one it replaces.
  std::error_code ec;
  const fs::file_status old = fs::status(path, ec);
  if (fs::is_regular_file(old)) fs::permissions(temp, old.permissions(), ec);
  fs::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    error = path.string() + ": cannot write: " + ec.message();
    return false;
  }
  const fs::path parent = path.parent_path();
  platform::SyncFolder(parent.empty() ? fs::path(".") : parent);
  return true;
}

}  // namespace dusk::pack
