#include "tools/dusk/shard.h"

#include <gtest/gtest.h>

namespace dusk::cli {
namespace {

TEST(ShardTest, ParsesKOfNOnly) {
  const struct {
    const char* text;
    bool valid;
    std::uint32_t index, count;
  } cases[] = {
      {"0/1", true, 0, 1},
      {"3/4", true, 3, 4},
      {"4/4", false, 0, 0},
      {"0/0", false, 0, 0},
      {"1", false, 0, 0},
      {"/4", false, 0, 0},
      {"1/", false, 0, 0},
      {"-1/4", false, 0, 0},
      {"1/4x", false, 0, 0},
      {" 1/4", false, 0, 0},
      {"1/99999999999", false, 0, 0},
  };
  for (const auto& c : cases) {
    const std::optional<Shard> shard = ParseShard(c.text);
    ASSERT_EQ(shard.has_value(), c.valid) << c.text;
    if (shard) {
      EXPECT_EQ(shard->index, c.index);
      EXPECT_EQ(shard->count, c.count);
    }
  }
}

// Every machine must split alike: the hash is 64-bit FNV-1a, whose published
// test values these are, over the stem with ASCII letters lower-cased.
TEST(ShardTest, StemHashIsFnv1aWithoutAsciiCase) {
  EXPECT_EQ(StemHash(""), 0xCBF29CE484222325u);
  EXPECT_EQ(StemHash("a"), 0xAF63DC4C8601EC8Cu);
  EXPECT_EQ(StemHash("foobar"), 0x85944171F73967E8u);
  EXPECT_EQ(StemHash("FooBAR"), StemHash("foobar"));
  EXPECT_NE(StemHash("\xC0"), StemHash("\xE0"));  // only ASCII letters fold
  EXPECT_TRUE(InShard({0, 1}, "anything"));
}

}  // namespace
}  // namespace dusk::cli
