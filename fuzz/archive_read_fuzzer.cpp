// FileImage::Read of a member of an archive with any bytes, checked against
// the in-memory directory parser where both can tell.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "dusk/file/file.h"

namespace {

// One scratch folder per process: folder/fz.dat stands for folder/fz/. It
// is removed after every input, as libFuzzer may end the process without
// running destructors.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("dusk-fuzz-archive-" + std::to_string(std::random_device()()));
  return folder;
}

struct RemoveFolder {
  ~RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
  }
};

bool EqualsIgnoringCase(std::string a, std::string b) {
  dusk::ToLowerCase(a);
  dusk::ToLowerCase(b);
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const RemoveFolder removeAfterwards;
  std::filesystem::create_directories(Folder());
  {
    std::ofstream out(Folder() / "fz.dat", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  dusk::FileImage image;
  const std::int32_t result = image.Read((Folder() / "fz" / "A.bmp").string());
  if (result < 0 || result > 5) __builtin_trap();
  if (result != 0 && (image.GetContent() != nullptr || image.GetContentSize() != 0))
    __builtin_trap();
  if (result == 0 && image.GetContent()[image.GetContentSize()] != 0) __builtin_trap();

  dusk::ArchiveForm form;
  std::vector<dusk::ArchiveEntry> entries;
  if (!dusk::ParseArchiveDirectory(data, size, form, entries)) return 0;
  for (const dusk::ArchiveEntry& e : entries) {
    if (!EqualsIgnoringCase(e.name, "a.bmp")) continue;
    // A whole directory inside the archive and a member stored as it is:
    // Read must find exactly those bytes.
    if (e.stored != e.size) break;
    if (e.size == 0xFFFFFFFFu) break;
    std::vector<std::uint8_t> expected(data + e.offset, data + e.offset + e.size);
    if (dusk::HasScrambleMarker(expected.data(), expected.size())) {
      expected.assign(data + e.offset + 4, data + e.offset + e.size);
      for (auto& b : expected) b = dusk::RestoreByte(b);
    }
    if (result != 0 || image.GetContentSize() != expected.size() ||
        (!expected.empty() &&
         std::memcmp(image.GetContent(), expected.data(), expected.size()) != 0)) {
      __builtin_trap();
    }
    break;
  }
  return 0;
}
