// The recipe file of dusk variants: what each file gives against the options
// that say the same, the command line's precedence, and every refusal.
#include "tools/dusk/recipe_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace dusk::cli {
namespace {

using platform::CodePage;

// A recipe in words, so that a difference shows which field it is in.
std::string Described(const BatchRecipe& r) {
  // The recipe tests compare these texts and not the recipes themselves, so a field that is not
  // written here can differ without any test that goes through RecipeOf failing. A new recipe
  // field that a file can set has to be written here too. The casts print place and format as
  // plain numbers.
  std::ostringstream out;
  out << r.canvas.width << "x" << r.canvas.height << (r.fit ? " fit" : "") << " place "
      << static_cast<int>(r.place) << " format " << static_cast<int>(r.format) << " level "
      << r.pngLevel << " quality " << r.webpQuality;
  // Variants are written in their stored order, so the same variants in another order describe
  // differently. The number after "s" is the saturation in steps of 1/256 and not the decimal of
  // the file: 0.25 is written as s64.
  for (const RecipeVariant& v : r.variants) {
    out << " | " << v.name << " " << v.tint.red << "," << v.tint.green << "," << v.tint.blue << " s"
        << v.saturation << " " << v.suffix;
  }
  return out.str();
}

// Takes args through ParseRecipe, the parser of the options, so settings that came from a file and
// settings given as options meet the same checks. A refusal becomes the word "refused", whatever
// its cause; two refused recipes therefore compare equal, and a caller that needs a real recipe
// must test for that word as well.
std::string RecipeOf(const VariantsArgs& args) {
  const Context context("dusk");
  const std::optional<BatchRecipe> recipe = ParseRecipe(context, args, CodePage::kSingleByte);
  return recipe ? Described(*recipe) : "refused";
}

// The name passed here, r.toml, is what begins each message, and the expected messages below rely
// on it. The default page lets names and templates hold UTF-8; the tests for code page 932 pass
// their own.
std::optional<RecipeFile> Parse(std::string_view text, std::string& error,
                                CodePage page = CodePage::kSingleByte) {
  return ParseRecipeFile(text, "r.toml", page, error);
}

// Stands for a command line without any recipe option, so MergeRecipeFile copies each setting that
// the file has.
const OptionGiven kNoneGiven = [](std::string_view) { return false; };

// Each file against the options that say the same on the command line.
TEST(RecipeFileTest, FilesGiveTheRecipeOfTheirOptions) {
  // Each function changes a VariantsArgs that starts out with its defaults, so it sets only what
  // the file sets. The position in this table matters: the saturation steps after the loop are
  // read from cases[7], and a case put in before that one moves it.
  const struct {
    const char* file;
    void (*options)(VariantsArgs&);  // the same on the command line
  } cases[] = {
      {"", [](VariantsArgs&) {}},
      {"# nothing but a comment\n", [](VariantsArgs&) {}},
      {"canvas = \"1920x1080\"\nplace = \"center\"\n",
       [](VariantsArgs& a) {
         a.canvas = "1920x1080";
         a.place = "center";
       }},
      {"canvas = 'fit'\nformat = \"png\"\npng-level = 6\nascii-names = true\n",
       [](VariantsArgs& a) {
         a.canvas = "fit";
         a.format = "png";
         a.pngLevel = "6";
         a.asciiNames = true;
       }},
      {"\"format\" = \"kbi\"\nsuffix-template = \"{stem}.{variant}.{ext}\"\nplace = 'top-left'\n",
       [](VariantsArgs& a) {
         // The file quotes the key format and puts place last. Neither changes the recipe, since
         // TOML takes "format" and format for the same key and the order of different keys carries
         // no meaning.
         a.place = "top-left";
         a.format = "kbi";
         a.suffixTemplate = "{stem}.{variant}.{ext}";
       }},
      {"ascii-names = false\nformat = 'bmp'\n", [](VariantsArgs& a) { a.format = "bmp"; }},
      {"[[variant]]\nname = \"dawn\"\ntint = [255, 200, 180]\nsaturation = 0.25\n\n"
       "[[variant]]\ntint = [0, 256, 16]\nname = \"\xE5\xA4\x9C\xE6\x98\x8E\xE3\x81\x91\"\n"
       "saturation = 1\n\n[[variant]]\nname = 'Gray'\ntint = [256, 256, 256]\n",
       [](VariantsArgs& a) {
         // The second variant has its tint before its name and a whole number as its saturation,
         // both of which are accepted. The third has no saturation, which the merged text spells
         // out as a final 0 while the option here leaves it off; the two agree only once they are
         // parsed.
         a.variants = {"dawn=255,200,180,0.25", "\xE5\xA4\x9C\xE6\x98\x8E\xE3\x81\x91=0,256,16,1",
                       "Gray=256,256,256"};
       }},
      // Floats as --variant's decimals: the nearest step, halves up.
      {"variant = [{name = 'a', tint = [1, 2, 3], saturation = 0.1},\n"
       "           {name = 'b', tint = [4, 5, 6], saturation = 0.999999},\n"
       "           {name = 'c', tint = [7, 8, 9], saturation = 5e-1},\n"
       "           {name = 'd', tint = [7, 8, 9], saturation = -0.0},\n"
       "           {name = 'e', tint = [7, 8, 9], saturation = 1.0},\n"
       "           {name = 'f', tint = [7, 8, 9], saturation = 0.001953}]\n",
       [](VariantsArgs& a) {
         // The spelling of a float does not survive: 5e-1 equals 0.5, -0.0 equals 0 and 1.0 equals
         // 1. The file may also give the variants as an inline array of tables instead of
         // [[variant]] headers.
         a.variants = {"a=1,2,3,0.1", "b=4,5,6,0.999999", "c=7,8,9,0.5",
                       "d=7,8,9,0",   "e=7,8,9,1",        "f=7,8,9,0.001953"};
       }},
      {"suffix-template = '{stem}{variant}.{ext}'\n[[variant]]\nname = 'x'\ntint = [1, 1, 1]\n",
       [](VariantsArgs& a) {
         a.variants = {"x=1,1,1"};
         a.suffixTemplate = "{stem}{variant}.{ext}";
       }},
      {"format = 'webp'\nwebp-quality = 0\n",
       [](VariantsArgs& a) {
         a.format = "webp";
         a.webpQuality = "0";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string error;
    const std::optional<RecipeFile> file = Parse(c.file, error);
    // Has to be an ASSERT: the file is dereferenced just below, and so is cases[7] after the loop,
    // which is reached only when every file here has parsed.
    ASSERT_TRUE(file) << error;
    // Both sides start from the same defaults, so a key that the file leaves out is compared as
    // default against default.
    VariantsArgs merged;
    MergeRecipeFile(*file, kNoneGiven, merged);
    VariantsArgs options;
    c.options(options);
    // Recipes are compared and not the argument texts, because equal settings may be spelled
    // differently, such as a tint with and without a final saturation of 0.
    EXPECT_EQ(RecipeOf(merged), RecipeOf(options));
    // Refused alike where PNG or WebP files are not written (Windows).
    if ((merged.format != "png" || CanWrite(OutputFormat::kPng)) &&
        (merged.format != "webp" || CanWrite(OutputFormat::kWebp))) {
      // Without this check a file and its options that are both refused would pass the comparison
      // above as "refused" against "refused".
      EXPECT_NE(RecipeOf(merged), "refused");
    }
  }
  // The steps those saturations give, by the rule: 0.25 x 256, 0.1 x 256 =
  // 25.6 and 0.001953 x 256 = 0.4999... to the nearest.
  std::string error;
  VariantsArgs merged;
  MergeRecipeFile(*Parse(cases[7].file, error), kNoneGiven, merged);
  std::vector<std::uint32_t> steps;
  // Reads the merged text back with the parser of --variant, so the steps checked are those that a
  // run would use after the float has gone through text.
  for (const std::string& v : merged.variants) steps.push_back(ParseVariant(v)->saturation);
  // The others in order: 0.999999 x 256 = 255.99 gives 256, 0.5 gives 128, -0.0 gives 0 and 1.0
  // gives 256. The last value, 0.001953, lies just below half a step (1/512 = 0.001953125) and so
  // gives 0; 0.001954 would give 1.
  EXPECT_EQ(steps, (std::vector<std::uint32_t>{26, 256, 128, 0, 256, 0}));

  // The picture limit is read from the parsed file because MergeRecipeFile does not carry it;
  // ApplyRecipeFile sets it apart from args.
  EXPECT_EQ(Parse("picture-limit = 50000000", error)->pictureLimit, 50000000u);
  // The largest limit accepted is 2^32, one more than 32 bits can hold, so the field has to stay
  // 64 bits wide.
  EXPECT_EQ(Parse("picture-limit = 4294967296", error)->pictureLimit, 4294967296u);
  // Left out, the limit is empty and not 0, which is how ApplyRecipeFile knows to leave the
  // current limit alone.
  EXPECT_EQ(Parse("canvas = 'fit'", error)->pictureLimit, std::nullopt);
}

// A file with every key, and the command line giving one option at a time,
// its default value among them: that key is the command line's, the rest the
// file's.
TEST(RecipeFileTest, AnOptionGivenWinsForItsKeyAlone) {
  std::string error;
  const std::optional<RecipeFile> file = Parse(
      "canvas = 'fit'\nplace = 'center'\nformat = 'png'\npng-level = 6\n"
      "suffix-template = '{stem}-{variant}.{ext}'\nascii-names = true\n"
      "[[variant]]\nname = 'a'\ntint = [1, 2, 3]\n[[variant]]\nname = 'b'\ntint = [4, 5, 6]\n",
      error);
  ASSERT_TRUE(file) << error;
  // Lays the arguments out as strings in a fixed order, which the field numbers of the cases below
  // index. The flag becomes "ascii" or an empty string and the variants are joined into one
  // string, so that a single vector comparison covers them all.
  const auto fields = [](const VariantsArgs& a) {
    std::string variants;
    for (const std::string& v : a.variants) variants += v + ";";
    return std::vector<std::string>{a.canvas,   a.place,          a.format,
                                    a.pngLevel, a.suffixTemplate, a.asciiNames ? "ascii" : "",
                                    variants};
  };
  // The file's variants have no saturation, yet their merged texts end in ",0": the parser writes
  // the default out.
  const std::vector<std::string> fromFile = {
      "fit", "center", "png", "6", "{stem}-{variant}.{ext}", "ascii", "a=1,2,3,0;b=4,5,6,0;"};
  VariantsArgs all;
  MergeRecipeFile(*file, kNoneGiven, all);
  EXPECT_EQ(fields(all), fromFile);

  // give does what the command line's parser would have done before the merge, and value is what
  // the field must still hold after it. The empty template and the false flag show that the merge
  // asks given and does not look at the value: a merge that filled in empty fields would overwrite
  // both.
  const struct {
    const char* option;
    std::size_t field;
    void (*give)(VariantsArgs&);
    const char* value;
  } cases[] = {
      {"--canvas", 0, [](VariantsArgs& a) { a.canvas = "640x480"; }, "640x480"},
      {"--place", 1, [](VariantsArgs& a) { a.place = "top-left"; }, "top-left"},
      {"--format", 2, [](VariantsArgs& a) { a.format = "bmp"; }, "bmp"},
      {"--png-level", 3, [](VariantsArgs& a) { a.pngLevel = "1"; }, "1"},
      // Given empty, as '', it stands for the default.
      {"--suffix-template", 4, [](VariantsArgs& a) { a.suffixTemplate = ""; }, ""},
      {"--ascii-names", 5, [](VariantsArgs& a) { a.asciiNames = false; }, ""},
      {"--variant", 6, [](VariantsArgs& a) { a.variants = {"x=9,9,9"}; }, "x=9,9,9;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    VariantsArgs args;
    c.give(args);
    // Only the case's own option counts as given. The fields are compared as they stand and not
    // through RecipeOf, since some mixtures, such as format bmp with the file's png-level 6, are
    // not valid recipes.
    MergeRecipeFile(
        *file, [&](std::string_view o) { return o == c.option; }, args);
    // One comparison checks both halves of the rule: the replaced field must keep the command
    // line's value, and the six others must have taken the file's.
    std::vector<std::string> expected = fromFile;
    expected[c.field] = c.value;
    EXPECT_EQ(fields(args), expected);
  }
}

// Every refusal, at the place of its fault, the key named.
TEST(RecipeFileTest, EveryFaultIsRefusedAtItsPlace) {
  // Each message is a prefix, cut short where the rest is the TOML parser's own wording. Lines and
  // columns count from 1. A bad value is placed at the value, so in "tint = [1, 257, 3]" the 257
  // is at column 12; an unknown key is placed at the key, and a missing name or tint at the
  // variant's table. Keys that are present are checked before missing ones are told: several
  // variants here have no tint, but the fault in their name or saturation is what is reported.
  // Names that differ only in ASCII case count as the same.
  const struct {
    const char* file;
    const char* message;  // after "r.toml:"
  } cases[] = {
      // TOML's own faults: syntax, a key given twice, bytes that are not UTF-8.
      {"canvas = \n", "1:10: "},
      {"canvas = 'fit'\ncanvas = 'fit'\n", "2:10: "},
      {"place = \"\xFF\"\n", "1:"},
      {"[[variant]\n", "1:"},
      // Code points that toml++ 3.3.0 took for unreachable where whitespace may be.
      {"format \xD0\xA3 = 'png'\n", "1:8: "},
      {"s = \"\"\"\\\n\xC2\xA7\"\"\"\n", "1:1: unknown key 's'"},
      {"colour = 'red'\n",
       "1:1: unknown key 'colour' (keys: canvas, place, variant, format, png-level, "
       "webp-quality, suffix-template, ascii-names, picture-limit)"},
      {"[canvas2]\nsize = 1\n", "1:2: unknown key 'canvas2' (keys:"},
      {"\"\\u001B[2J\" = 1\n", "1:1: unknown key '\\x1B[2J' (keys:"},
      // The first fault in the file's order, whatever the keys' order.
      {"place = 1\ncanvas = 2\n", "1:9: place: expected top-left or center, not an integer"},
      {"canvas = 640\n",
       "1:10: canvas: expected WIDTHxHEIGHT or fit (sides 1 to 16384), not an integer"},
      {"canvas = '0x480'\n",
       "1:10: canvas: expected WIDTHxHEIGHT or fit (sides 1 to 16384), not '0x480'"},
      {"canvas = '16385x1'\n", "1:10: canvas: expected WIDTHxHEIGHT or fit"},
      {"canvas = ''\n", "1:10: canvas: expected WIDTHxHEIGHT or fit"},
      {"canvas = \"fit\\u0000\"\n",
       "1:10: canvas: expected WIDTHxHEIGHT or fit (sides 1 to 16384) without control "
       "characters, not 'fit\\x00'"},
      {"place = 'middle'\n", "1:9: place: expected top-left or center, not 'middle'"},
      {"format = ['png']\n", "1:10: format: expected bmp, png, kbi or webp, not an array"},
      {"png-level = '6'\n", "1:13: png-level: expected a whole number from 0 to 9, not a string"},
      {"png-level = 6.0\n", "1:13: png-level: expected a whole number from 0 to 9, not a float"},
      {"png-level = 10\n", "1:13: png-level: expected a whole number from 0 to 9, not 10"},
      {"png-level = -1\n", "1:13: png-level: expected a whole number from 0 to 9, not -1"},
      {"webp-quality = 101\n",
       "1:16: webp-quality: expected a whole number from 0 to 100, not 101"},
      {"format = 'gif'\n", "1:10: format: expected bmp, png, kbi or webp, not 'gif'"},
      {"suffix-template = 1\n",
       "1:19: suffix-template: expected {stem} first, {variant} once, "
       ".{ext} last and no folder separator, not an integer"},
      {"suffix-template = '{stem}.{ext}'\n",
       "1:19: suffix-template: expected {stem} first, {variant} once, .{ext} last and no folder "
       "separator, not '{stem}.{ext}'"},
      {"suffix-template = \"{stem}_{variant}\\u0000x.{ext}\"\n",
       "1:19: suffix-template: expected {stem} first, {variant} once, .{ext} last and no folder "
       "separator without control characters, not '{stem}_{variant}\\x00x.{ext}'"},
      {"ascii-names = 'yes'\n", "1:15: ascii-names: expected true or false, not a string"},
      {"picture-limit = 0\n",
       "1:17: picture-limit: expected a whole number from 1 to 4294967296, not 0"},
      {"picture-limit = 4294967297\n",
       "1:17: picture-limit: expected a whole number from 1 to 4294967296, not 4294967297"},
      {"picture-limit = 1e6\n",
       "1:17: picture-limit: expected a whole number from 1 to 4294967296, not a float"},
      {"picture-limit = 2000-01-01\n",
       "1:17: picture-limit: expected a whole number from 1 to 4294967296, not a date"},
      // The variants.
      {"variant = 'dawn'\n", "1:11: variant: expected [[variant]] tables, not a string"},
      {"variant = []\n", "1:11: variant: expected [[variant]] tables, not an empty array"},
      {"variant = [{name = 'a', tint = [1, 2, 3]}, 3]\n",
       "1:44: variant: expected [[variant]] tables, not an integer"},
      {"[[variant]]\nname = 'a'\ntint = [1, 2, 3]\ncolour = 1\n",
       "4:1: variant: unknown key 'colour' (keys: name, tint, saturation)"},
      {"[[variant]]\nname = 'a'\n", "1:1: variant: no tint (a variant needs one)"},
      {"[[variant]]\nname = 'a'\ntint = [1, 2, 3]\n\n  [[variant]]\ntint = [1, 2, 3]\n",
       "5:3: variant: no name (a variant needs one)"},
      {"[[variant]]\nname = 1\n",
       "2:8: variant.name: expected a name without / \\ : * ? \" < > | = , { } or control "
       "characters, not an integer"},
      {"[[variant]]\nname = ''\n", "2:8: variant.name: expected a name without /"},
      {"[[variant]]\nname = 'a/b'\n",
       "2:8: variant.name: expected a name without / \\ : * ? "
       "\" < > | = , { } or control characters, not 'a/b'"},
      {"[[variant]]\nname = 'a=1'\n", "2:8: variant.name: expected a name without /"},
      {"[[variant]]\nname = \"a\\tb\"\n", "2:8: variant.name: expected a name without /"},
      {"[[variant]]\nname = 'Dawn'\ntint = [1, 2, 3]\n[[variant]]\nname = 'dAWN'\n",
       "5:8: variant.name: two variants named 'dAWN'"},
      {"[[variant]]\nname = 'a'\ntint = '1,2,3'\n",
       "3:8: variant.tint: expected [R, G, B], each a whole number from 0 to 256, not a string"},
      {"[[variant]]\nname = 'a'\ntint = [1, 2]\n",
       "3:8: variant.tint: expected [R, G, B], each a whole number from 0 to 256, not 2 values"},
      {"[[variant]]\nname = 'a'\ntint = [1, 2, 3, 4]\n", "3:8: variant.tint: expected [R, G, B]"},
      {"[[variant]]\nname = 'a'\ntint = [1, 257, 3]\n",
       "3:12: variant.tint: expected a whole number from 0 to 256, not 257"},
      {"[[variant]]\nname = 'a'\ntint = [1, 2, '3']\n",
       "3:15: variant.tint: expected a whole number from 0 to 256, not a string"},
      {"[[variant]]\nname = 'a'\ntint = [1, 2, -1]\n",
       "3:15: variant.tint: expected a whole number from 0 to 256, not -1"},
      {"[[variant]]\nname = 'a'\nsaturation = '0.5'\n",
       "3:14: variant.saturation: expected a number from 0 to 1 with at most six decimal "
       "places, not a string"},
      {"[[variant]]\nname = 'a'\nsaturation = 2\n",
       "3:14: variant.saturation: expected a number from 0 to 1 with at most six decimal "
       "places, not 2"},
      {"[[variant]]\nname = 'a'\nsaturation = 1.5\n",
       "3:14: variant.saturation: expected a "
       "number from 0 to 1 with at most six "
       "decimal places, not 1.5"},
      {"[[variant]]\nname = 'a'\nsaturation = -0.5\n",
       "3:14: variant.saturation: expected a "
       "number from 0 to 1 with at most six "
       "decimal places, not -0.5"},
      {"[[variant]]\nname = 'a'\nsaturation = 0.1234567\n",
       "3:14: variant.saturation: expected a number from 0 to 1 with at most six decimal "
       "places, not 0.1234567"},
      {"[[variant]]\nname = 'a'\nsaturation = 1e-7\n",
       "3:14: variant.saturation: expected a number from 0 to 1 with at most six decimal "
       "places, not 1e-07"},
      {"[[variant]]\nname = 'a'\nsaturation = nan\n",
       "3:14: variant.saturation: expected a number from 0 to 1 with at most six decimal "
       "places, not nan"},
      {"[[variant]]\nname = 'a'\nsaturation = inf\n",
       "3:14: variant.saturation: expected a "
       "number from 0 to 1 with at most six "
       "decimal places, not inf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string error;
    EXPECT_EQ(Parse(c.file, error), std::nullopt);
    // rfind with position 0 can match only at the start, so this tests for a prefix without
    // searching the rest of the message.
    EXPECT_EQ(error.rfind("r.toml:" + std::string(c.message), 0), 0u) << error;
    // A whole message, and one line of it.
    EXPECT_GT(error.size(), std::string_view("r.toml:1:1: ").size()) << error;
    // ApplyRecipeFile adds the line end itself, so the message must not hold one, whether its
    // words come from the TOML parser or quote a value of the file.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// Where file names are in code page 932 a name of the file's UTF-8 would be
// other characters: only ASCII is taken there.
TEST(RecipeFileTest, NamesAreAsciiWhereFileNamesAreCodePage932) {
  const std::string night = "\xE5\xA4\x9C";
  // One file has the non-ASCII text in a variant's name and the other in the template, the two
  // settings whose text goes into file names.
  const std::string named = "[[variant]]\nname = '" + night + "'\ntint = [1, 2, 3]\n";
  const std::string templated = "suffix-template = '{stem}" + night + "{variant}.{ext}'\n";
  for (const std::string& file : {named, templated}) {
    SCOPED_TRACE(file);
    std::string error;
    // The same text must parse on the other page first, which shows that the refusal below comes
    // from the page and not from a fault in the file.
    EXPECT_TRUE(Parse(file, error, CodePage::kSingleByte)) << error;
    EXPECT_EQ(Parse(file, error, CodePage::kCp932), std::nullopt);
    // Searched for anywhere in the message, since the place differs: 2:8 for the name and 1:19 for
    // the template.
    EXPECT_NE(error.find(": expected ASCII where file names are in code page 932, not '"),
              std::string::npos)
        << error;
  }
  std::string error;
  // An ASCII name still passes on code page 932, so the page narrows what a name may hold and does
  // not rule variants out.
  EXPECT_TRUE(Parse("[[variant]]\nname = 'dawn'\ntint = [1, 2, 3]\n", error, CodePage::kCp932));
}

}  // namespace
}  // namespace dusk::cli
