#include "tools/dusk/progress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace dusk::cli {
namespace {

// The longest stretch of the output that a carriage return does not end.
std::size_t WidestLine(const std::string& out) {
  std::size_t widest = 0;
  std::size_t run = 0;
  for (const char c : out) {
    run = c == '\r' || c == '\n' ? 0 : run + 1;
    widest = std::max(widest, run);
  }
  return widest;
}

TEST(ProgressTest, TheLineFitsTheTerminalAndIsClearedWhole) {
  for (const int columns : {1, 2, 30, 200}) {
    SCOPED_TRACE(columns);
    std::ostringstream out;
    int now = columns;
    {
      Progress progress(out, 1000, true, [&] { return now; });
      progress.Done(1000);  // the last count is always drawn
      EXPECT_LE(WidestLine(out.str()), static_cast<std::size_t>(std::max(columns - 1, 1)));
      EXPECT_EQ(out.str().rfind("\rdusk: 10", 0) == 0, columns > 10);
      progress.Note("dusk: a note\n");
      progress.Clear();
    }
    const std::string text = out.str();
    // The note has a line of its own, and the line is gone at the end.
    EXPECT_NE(text.find("\rdusk: a note\n"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\r');
    EXPECT_LE(WidestLine(text.substr(0, text.find("dusk: a note"))),
              static_cast<std::size_t>(std::max(columns - 1, 1)));
  }
}

TEST(ProgressTest, NothingWhenNotShown) {
  std::ostringstream out;
  Progress progress(out, 2, false, [] { return 80; });
  progress.Done(2);
  progress.Clear();
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace dusk::cli
