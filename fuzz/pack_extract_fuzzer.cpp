// The packing tool's list and extract on an archive of any bytes, in a
// scratch folder. Whatever the archive holds, a failed extraction leaves the
// scratch folder as it was, and a successful one writes only bare names, as
// regular files inside the target, each with the bytes that the library's
// reader finds for it in the archive. The input's length picks the code page,
// so that lead bytes are read both ways.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dusk/file/file.h"
#include "dusk/platform/codepage.h"
#include "dusk/platform/system_path.h"
#include "tools/pack.h"

namespace {

namespace fs = std::filesystem;

// One scratch folder per process, removed after every input, as libFuzzer may
// end the process without running destructors.
const fs::path& Folder() {
  static const fs::path folder =
      fs::temp_directory_path() / ("dusk-fuzz-pack-" + std::to_string(std::random_device()()));
  return folder;
}

struct RemoveFolder {
  ~RemoveFolder() {
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
  }
};

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

// The content the reader gives for an extracted file's bytes.
std::vector<std::uint8_t> AsRead(std::vector<std::uint8_t> bytes) {
  if (!dusk::HasScrambleMarker(bytes.data(), bytes.size())) return bytes;
  bytes.erase(bytes.begin(), bytes.begin() + dusk::kScrambleMarkerSize);
  for (std::uint8_t& b : bytes) b = dusk::RestoreByte(b);
  return bytes;
}

std::size_t DistinctNames(const std::uint8_t* data, std::size_t size) {
  dusk::ArchiveForm form;
  std::vector<dusk::ArchiveEntry> entries;
  if (!dusk::ParseArchiveDirectory(data, size, form, entries)) __builtin_trap();
  std::set<std::string> names;
  for (dusk::ArchiveEntry& e : entries) {
    dusk::ToLowerCase(e.name);
    names.insert(e.name);
  }
  return names.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const RemoveFolder removeAfterwards;
  dusk::platform::SetActiveCodePage(size % 2 == 0 ? dusk::platform::CodePage::kSingleByte
                                                  : dusk::platform::CodePage::kCp932);
  fs::create_directories(Folder());
  const fs::path archive = Folder() / "fz.dat";
  {
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::ostringstream sink;
  std::string error;
  const bool listed = dusk::pack::ListArchive(archive, sink, error);
  const fs::path target = Folder() / "out";
  const bool extracted = dusk::pack::ExtractArchive(archive, target, sink, error);
  if (!extracted && error.empty()) __builtin_trap();
  if (extracted && !listed) __builtin_trap();
  if (!extracted) {
    for (const fs::directory_entry& e : fs::directory_iterator(Folder())) {
      if (e.path() != archive) __builtin_trap();
    }
    return 0;
  }

  std::string folder;
  if (!dusk::platform::NameFromPath(Folder() / "fz", folder)) return 0;
  std::size_t files = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(target)) {
    std::string name;
    if (!dusk::platform::NameFromPath(e.path().filename(), name) ||
        !dusk::pack::IsBareMemberName(name) || !e.is_regular_file() || e.is_symlink()) {
      __builtin_trap();
    }
    dusk::FileImage image;
    if (image.Read(folder + "/" + name) != 0) __builtin_trap();
    const std::vector<std::uint8_t> expected = AsRead(ReadAll(e.path()));
    if (image.GetContentSize() != expected.size() ||
        (!expected.empty() &&
         std::memcmp(image.GetContent(), expected.data(), expected.size()) != 0)) {
      __builtin_trap();
    }
    ++files;
  }
  if (files != DistinctNames(data, size)) __builtin_trap();
  return 0;
}
