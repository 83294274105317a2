#include "tools/dusk/json.h"

#include <cstdio>

namespace dusk::cli {
namespace {

// Length of the well-formed UTF-8 sequence at the start of s, or 0.
std::size_t Utf8Length(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = b(0);
  std::size_t n = lead < 0x80                    ? 1
                  : lead >= 0xC2 && lead <= 0xDF ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  if (n == 0 || n > s.size()) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms, surrogates and code points past U+10FFFF.
  if ((lead == 0xE0 && b(1) < 0xA0) || (lead == 0xED && b(1) > 0x9F) ||
      (lead == 0xF0 && b(1) < 0x90) || (lead == 0xF4 && b(1) > 0x8F)) {
    return 0;
  }
  return n;
}

void AppendCodePoint(std::string& out, unsigned value) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04X", value);
  out += escape;
}

}  // namespace

std::string JsonString(std::string_view bytes) {
  std::string out = "\"";
  while (!bytes.empty()) {
    const unsigned char c = static_cast<unsigned char>(bytes[0]);
    const std::size_t n = Utf8Length(bytes);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      AppendCodePoint(out, c);
    } else if (n == 0) {
      // A byte that is not UTF-8 becomes a lone low surrogate, U+DC00 + byte,
      // as surrogate-escaping decoders give it: never a real character, so
      // two different names never print the same, and the bytes come back.
      AppendCodePoint(out, 0xDC00 + c);
    } else {
      out.append(bytes.substr(0, n));
      bytes.remove_prefix(n - 1);
    }
    bytes.remove_prefix(1);
  }
  return out + "\"";
}

}  // namespace dusk::cli
