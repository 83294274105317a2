// The values of dusk variants' recipe options, read strictly.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tools/dusk/variants.h"

namespace dusk::cli {
namespace {

// The nearest 1/256 step of the decimal, halves up, worked by hand.
TEST(RecipeOptionsTest, SaturationIsTheNearestStep) {
  // Each expected step is the decimal times 256: 0.001 is 0.256 and falls to 0, 0.002 is 0.512 and
  // rises to 1, 0.998 is 255.488 and stays at 255, while 0.999999 is 255.9997 and reaches 256 as 1
  // does.
  const struct {
    const char* text;
    std::optional<std::uint32_t> steps;
  } cases[] = {
      {"0", 0},
      {"1", 256},
      {"1.0", 256},
      {"0.5", 128},
      {".25", 64},
      {"0.001", 0},
      {"0.002", 1},
      {"0.998", 255},
      {"0.999999", 256},
      {"0.75", 192},
      {"", std::nullopt},
      {".", std::nullopt},
      {"2", std::nullopt},
      {"1.1", std::nullopt},
      {"-0", std::nullopt},
      {"0.5x", std::nullopt},
      {"0.1234567", std::nullopt},
      {"1e-1", std::nullopt},
      {"00.5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSaturation(c.text), c.steps) << c.text;
}

TEST(RecipeOptionsTest, VariantsCanvasesAndTemplates) {
  const std::optional<RecipeVariant> warm = ParseVariant("warm=256,200,0,0.5");
  ASSERT_TRUE(warm);
  EXPECT_EQ(warm->name, "warm");
  EXPECT_EQ(warm->tint.red, 256u);
  EXPECT_EQ(warm->tint.green, 200u);
  EXPECT_EQ(warm->tint.blue, 0u);
  EXPECT_EQ(warm->saturation, 128u);
  // The name is three non-ASCII bytes, and leaving out the fourth value gives saturation 0.
  EXPECT_EQ(ParseVariant("\xE6\x98\xBC=1,2,3")->saturation, 0u);
  // A tint of 257 is one past the full 256; the other texts miss a value, have one too many or put
  // a slash or braces in the name.
  for (const char* bad : {"warm", "warm=", "=1,2,3", "w=1,2", "w=1,2,3,", "w=1,2,3,0.5,1",
                          "w=257,0,0", "w=1,,2,3", "a/b=1,2,3", "a{b}=1,2,3", "w=1,2,3,2"}) {
    EXPECT_EQ(ParseVariant(bad), std::nullopt) << bad;
  }

  // The parentheses keep the comma inside Size's braces from splitting the macro's arguments.
  EXPECT_EQ(ParseCanvasSize("1x1"), (Size{1, 1}));
  EXPECT_EQ(ParseCanvasSize("16384x200"), (Size{16384, 200}));
  // 16384 is accepted above and 16385 refused here, so the limit on a side is inclusive.
  for (const char* bad : {"0x5", "5x0", "16385x1", "640", "640x", "x480", "640X480", "6 40x480",
                          "640x480x2", "-1x5"}) {
    EXPECT_EQ(ParseCanvasSize(bad), std::nullopt) << bad;
  }

  // The suffix is what follows {stem}, with {variant} and {ext} still unfilled.
  EXPECT_EQ(TemplateSuffix("{stem}_{variant}.{ext}"), "_{variant}.{ext}");
  EXPECT_EQ(TemplateSuffix("{stem}{variant}.{ext}"), "{variant}.{ext}");
  EXPECT_EQ(TemplateSuffix("{stem}.{variant}.{ext}"), ".{variant}.{ext}");
  for (const char* bad :
       {"{stem}.{ext}", "{variant}{stem}.{ext}", "{stem}_{variant}", "{stem}_{variant}.bmp",
        "{stem}_{variant}{variant}.{ext}", "{stem}/{variant}.{ext}", "{stem}\\{variant}.{ext}",
        "{stem}_{name}{variant}.{ext}", "{stem}_{variant}.{ext}{"}) {
    EXPECT_EQ(TemplateSuffix(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace dusk::cli
