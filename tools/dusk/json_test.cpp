#include "tools/dusk/json.h"

#include <gtest/gtest.h>

namespace dusk::cli {
namespace {

TEST(JsonStringTest, EveryByteStringPrintsApartFromEveryOther) {
  const struct {
    std::string_view bytes;
    const char* json;
  } cases[] = {
      {"a.png", "\"a.png\""},
      {"q\"b\\s", "\"q\\\"b\\\\s\""},
      {"tab\tnl\n\x7F", "\"tab\\u0009nl\\u000A\\u007F\""},
      {"\xE6\x98\xBC.bmp", "\"\xE6\x98\xBC.bmp\""},                           // UTF-8 passes
      {"\x92\x8B.bmp", "\"\\uDC92\\uDC8B.bmp\""},                             // a Shift_JIS name
      {"\xE6\x98", "\"\\uDCE6\\uDC98\""},                                     // cut short
      {"\xC0\xAF \xED\xA0\x80", "\"\\uDCC0\\uDCAF \\uDCED\\uDCA0\\uDC80\""},  // overlong, surrogate
      // The byte FF and the character U+00FF (UTF-8 C3 BF) stay apart.
      {"\xFF", "\"\\uDCFF\""},
      {"\xC3\xBF", "\"\xC3\xBF\""},
      {std::string_view("nul\0", 4), "\"nul\\u0000\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.bytes), c.json) << c.json;
}

}  // namespace
}  // namespace dusk::cli
