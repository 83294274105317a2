// The list readers on any bytes: the stream reader and the list file reader
// give the same names, each a run of non-whitespace bytes of the input cut
// to kMaxNameLength + 1 bytes; an odd first byte puts an overlong name in
// the middle of the list.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "dusk/batch/batch.h"

namespace {

std::vector<std::string> Runs(const std::string& list) {
  std::vector<std::string> names;
  std::string name;
  for (char c : list) {
    if (!dusk::IsListSpace(static_cast<unsigned char>(c))) {
      name += c;
      continue;
    }
    if (!name.empty()) names.push_back(name.substr(0, dusk::kMaxNameLength + 1));
    name.clear();
  }
  if (!name.empty()) names.push_back(name.substr(0, dusk::kMaxNameLength + 1));
  return names;
}

// The list file of this process, removed at exit.
struct ScratchList {
  ~ScratchList() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("dusk_list_fuzz_" + std::to_string(::getpid()) + ".lst"))
                               .string();
};

const std::string& ListPath() {
  static const ScratchList list;
  return list.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string list(reinterpret_cast<const char*>(data), size);
  if (size >= 2 && (data[0] & 1) != 0) {
    list.insert(size / 2, std::string(dusk::kMaxNameLength - 8 + data[1] % 16, 'x'));
  }
  const std::vector<std::string> expected = Runs(list);

  std::istringstream in(list);
  std::vector<std::string> fromStream;
  std::string name;
  while (dusk::ExtractName(in, name)) fromStream.push_back(name);
  if (fromStream != expected) std::abort();

  std::ofstream(ListPath(), std::ios::binary | std::ios::trunc) << list;
  dusk::NameList reader;
  if (!reader.Open(ListPath())) std::abort();
  std::vector<std::string> fromFile;
  while (reader.Next(name)) fromFile.push_back(name);
  if (fromFile != expected) std::abort();
  return 0;
}
