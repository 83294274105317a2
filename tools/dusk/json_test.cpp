#include "tools/dusk/json.h"

#include <gtest/gtest.h>

namespace dusk::cli {
namespace {

TEST(JsonStringTest, EveryByteStringGivesValidJson) {
  const struct {
    std::string_view bytes;
    const char* json;
  } cases[] = {
      {"a.png", "\"a.png\""},
      {"q\"b\\s", "\"q\\\"b\\\\s\""},
      {"tab\tnl\n\x7F", "\"tab\\u0009nl\\u000A\\u007F\""},
      {"\xE6\x98\xBC.bmp", "\"\xE6\x98\xBC.bmp\""},                           // UTF-8 passes
      {"\x92\x8B.bmp", "\"\\u0092\\u008B.bmp\""},                             // a Shift_JIS name
      {"\xE6\x98", "\"\\u00E6\\u0098\""},                                     // cut short
      {"\xC0\xAF \xED\xA0\x80", "\"\\u00C0\\u00AF \\u00ED\\u00A0\\u0080\""},  // overlong, surrogate
      {std::string_view("nul\0", 4), "\"nul\\u0000\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.bytes), c.json) << c.json;
}

}  // namespace
}  // namespace dusk::cli
