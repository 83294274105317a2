// The list readers on any bytes: the stream reader, the list file reader
// and the dusk command's reader give the same names, each a run of
// non-whitespace bytes of the input cut to kMaxNameLength + 1 bytes; an odd
// first byte puts an overlong name in the middle of the list. The command's
// reader splits by lines and by NUL bytes as well, a carriage return before
// a line's end dropped.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "dusk/batch/batch.h"
#include "tools/dusk/name_reader.h"

namespace {

using dusk::cli::Separator;

bool Separates(Separator separator, char c) {
  if (separator == Separator::kLine) return c == '\n';
  if (separator == Separator::kNul) return c == '\0';
  return dusk::IsListSpace(static_cast<unsigned char>(c));
}

std::vector<std::string> Runs(const std::string& list, Separator separator) {
  std::vector<std::string> names;
  std::string name;
  const auto finish = [&] {
    name = name.substr(0, dusk::kMaxNameLength + 1);
    if (separator == Separator::kLine && !name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) names.push_back(name);
    name.clear();
  };
  for (char c : list) {
    if (Separates(separator, c)) {
      finish();
    } else {
      name += c;
    }
  }
  finish();
  return names;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::vector<std::string> FromCommandReader(const std::string& list, Separator separator) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
  if (!file || std::fwrite(list.data(), 1, list.size(), file.get()) != list.size()) std::abort();
  std::rewind(file.get());
  dusk::cli::NameReader reader(file.get(), separator);
  std::vector<std::string> names;
  for (std::string name; reader.Next(name);) names.push_back(name);
  if (reader.Failed()) std::abort();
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
  const std::vector<std::string> expected = Runs(list, Separator::kWhitespace);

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

  for (const Separator separator : {Separator::kWhitespace, Separator::kLine, Separator::kNul}) {
    if (FromCommandReader(list, separator) != Runs(list, separator)) std::abort();
  }
  return 0;
}
