// Path handling on any bytes, under both code pages.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dusk/file/file.h"
#include "dusk/platform/codepage.h"

namespace {

// No single-byte "/" is left once the string is walked character by character.
bool HasNoSlash(std::string_view s, dusk::platform::CodePage page) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (dusk::platform::IsLeadByte(page, static_cast<unsigned char>(s[i]))) {
      ++i;
    } else if (s[i] == '/') {
      return false;
    }
  }
  return true;
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using dusk::platform::CodePage;
  const CodePage page = (data[0] & 1) ? CodePage::kCp932 : CodePage::kSingleByte;
  dusk::platform::SetActiveCodePage(page);
  const std::string name(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::string normal = dusk::NormalizePath(name);
  if (normal.empty() || !HasNoSlash(normal, page)) __builtin_trap();

  std::string folder = name;
  dusk::FolderOf(folder);
  // Cut to a prefix, or a lone name taken as a folder.
  if (folder.size() <= name.size() ? name.compare(0, folder.size(), folder) != 0
                                   : folder != name + "\\") {
    __builtin_trap();
  }

  const std::string file = dusk::GetFileName(name);
  const std::string extension = dusk::GetExtension(name);
  if (!EndsWith(name, file) || !EndsWith(file, extension)) __builtin_trap();

  std::string lower = name;
  dusk::ToLowerCase(lower);
  if (lower.size() != name.size()) __builtin_trap();
  std::string twice = lower;
  dusk::ToLowerCase(twice);
  if (twice != lower) __builtin_trap();
  return 0;
}
