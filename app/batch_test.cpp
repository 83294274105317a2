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

}  // namespace
}  // namespace dusk
