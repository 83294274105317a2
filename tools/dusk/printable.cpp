/*
 * Copies a name byte by byte, sending control bytes through one octal formatter and passing the
 * others on.
 */
#include "tools/dusk/printable.h"

#include <cstdio>

namespace dusk::cli {
namespace {

void AppendOctal(std::string& out, unsigned char byte) {
  // Room for the backslash, three digits and the terminating null.
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\%03o", byte);
  out += escape;
}

}  // namespace

std::string Printable(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    // The second byte decides, since printable characters such as U+00A0 also begin with 0xC2; the
    // length check comes before that byte is read.
    const bool c1 = byte == 0xC2 && i + 1 < name.size() &&
                    static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(name[i + 1]) <= 0x9F;
    if (byte < 0x20 || byte == 0x7F) {
      AppendOctal(out, byte);
    } else if (c1) {
      AppendOctal(out, byte);
      AppendOctal(out, static_cast<unsigned char>(name[++i]));
    } else {
      out += name[i];
    }
  }
  return out;
}

}  // namespace dusk::cli
