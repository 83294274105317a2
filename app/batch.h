// The batch run: for every name in "back.lst", a day, an evening and a night
// variant of the picture on a black 640 x 480 canvas, as 24-bit BMP files.
#pragma once

#include <array>
#include <istream>
#include <string>
#include <string_view>

#include "app/gray_tint.h"
#include "platform/codepage.h"

namespace dusk {

inline constexpr const char* kListFileName = "back.lst";
inline constexpr std::int32_t kCanvasWidth = 640;
inline constexpr std::int32_t kCanvasHeight = 480;

struct Variant {
  GrayTint tint;
  // "_昼.bmp" and its siblings, in code page 932 and in UTF-8.
  std::string_view suffixCp932;
  std::string_view suffixUtf8;
};

inline constexpr std::array<Variant, 3> kVariants{{
    {kDayTint, "_\x92\x8B.bmp", "_\xE6\x98\xBC.bmp"},
    {kEveningTint, "_\x97\x5B.bmp", "_\xE5\xA4\x95.bmp"},
    {kNightTint, "_\x96\xE9.bmp", "_\xE5\xA4\x9C.bmp"},
}};

// The six C-locale whitespace bytes; bytes 0x80 and above never separate.
constexpr bool IsListSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads the next name; false when only whitespace is left.
bool ExtractName(std::istream& in, std::string& name);

// The name up to its first '.', or the whole name without one.
std::string_view StemOf(std::string_view name);

// The suffix in the character set of the given code page.
std::string_view SuffixFor(const Variant& variant, platform::CodePage page);

// Writes the three variants of one picture.
void ProcessName(const std::string& name, platform::CodePage page);

// The whole run in the current directory; a missing list writes nothing.
void RunBatch();

}  // namespace dusk
