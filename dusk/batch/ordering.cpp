#include "dusk/batch/ordering.h"

#include "dusk/file/file.h"

namespace dusk::ordering {
namespace {

bool Meets(const std::string& a, const std::string& b) { return !a.empty() && a == b; }

}  // namespace

std::string KeyOf(std::string_view path) {
  // GetFileName walks double-byte characters whole, as the file layer does,
  // so a trail byte 0x5C is not taken for a separator.
  std::string key = GetFileName(path);
  while (!key.empty() && (key.back() == '.' || key.back() == ' ')) key.pop_back();
  // Every byte A-Z is folded, trail bytes too: folding more can only make
  // more names wait, never fewer.
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

NameKeys KeysOf(std::string_view input, const std::vector<std::string>& outputs) {
  NameKeys keys;
  if (!input.empty()) keys.input = KeyOf(input);
  for (const std::string& output : outputs) {
    if (!output.empty()) keys.outputs.push_back(KeyOf(output));
  }
  return keys;
}

bool MustFollow(const NameKeys& later, const NameKeys& earlier) {
  for (const std::string& written : later.outputs) {
    if (Meets(written, earlier.input)) return true;
    for (const std::string& other : earlier.outputs) {
      if (Meets(written, other)) return true;
    }
  }
  for (const std::string& written : earlier.outputs) {
    if (Meets(later.input, written)) return true;
  }
  return false;
}

}  // namespace dusk::ordering
