#include "app/batch_tool_fixture.h"

#include <gtest/gtest.h>

namespace dusk {
namespace {

using test_support::BatchToolTest;

TEST_F(BatchToolTest, MissingListWritesNothingAndExitsZero) {
  EXPECT_EQ(Run("", "ignored arguments"), 0);
  EXPECT_TRUE(Outputs().empty());
  EXPECT_EQ(ConsoleBytes(), 0u);
}

TEST_F(BatchToolTest, EmptyOrBlankListWritesNothing) {
  for (const char* list : {"", " \n\t\r\n"}) {
    WriteList(list);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Outputs().empty());
    EXPECT_EQ(ConsoleBytes(), 0u);
  }
}

TEST_F(BatchToolTest, UnreadableListWritesNothing) {
  std::filesystem::create_directory(Work() / kListFileName);  // a folder cannot be read as a list
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ConsoleBytes(), 0u);
}

#ifndef _WIN32
// The list linked to an endless device ends at once (under `timeout`, a run
// that never ends fails instead of hanging the suite).
TEST_F(BatchToolTest, PosixOnlyListLinkedToAnEndlessDeviceWritesNothing) {
  std::filesystem::create_symlink("/dev/zero", Work() / kListFileName);
  EXPECT_EQ(Run("timeout 60"), 0);
  EXPECT_TRUE(Outputs().empty());
  EXPECT_EQ(ConsoleBytes(), 0u);
}
#endif

// A name longer than any path fails alone: nothing is written for it, and
// the names after it are processed.
TEST_F(BatchToolTest, OverlongNameFailsAlone) {
  WriteList("x." + std::string(200000, 'y') + "\nsky\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Outputs().size(), 3u);
  for (const std::string& name : Outputs()) EXPECT_EQ(name.rfind("sky_", 0), 0u) << name;
  EXPECT_EQ(ConsoleBytes(), 0u);
}

}  // namespace
}  // namespace dusk
