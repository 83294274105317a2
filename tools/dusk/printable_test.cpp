#include "tools/dusk/printable.h"

#include <gtest/gtest.h>

namespace dusk::cli {
namespace {

TEST(PrintableTest, EscapesWhatATerminalWouldObey) {
  const struct {
    std::string_view name;
    const char* shown;
  } cases[] = {
      {"a.png", "a.png"},
      {"\033[2J\033]0;owned\007.png", "\\033[2J\\033]0;owned\\007.png"},
      {"line\nfeed\rtab\t", "line\\012feed\\015tab\\011"},
      {std::string_view("nul\0x", 5), "nul\\000x"},
      {"del\x7F", "del\\177"},
      {"\xC2\x9B"
       "31m",
       "\\302\\23331m"},                         // CSI as a UTF-8 C1 control
      {"\xC2\xA0\xC2", "\xC2\xA0\xC2"},          // no-break space; a lead byte cut short
      {"\xE6\x98\xBC.bmp", "\xE6\x98\xBC.bmp"},  // UTF-8 passes
      {"\x92\x8B\x5C.bmp", "\x92\x8B\x5C.bmp"},  // a Shift_JIS name, its trail byte a backslash
  };
  for (const auto& c : cases) EXPECT_EQ(Printable(c.name), c.shown) << c.shown;
}

}  // namespace
}  // namespace dusk::cli
