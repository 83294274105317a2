// The names of dusk variants: reading lists, where outputs go, what the
// engine is handed, and which names would write the same files.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dusk/batch/batch.h"
#include "dusk/file/file.h"
#include "tools/dusk/collisions.h"
#include "tools/dusk/name_reader.h"
#include "tools/dusk/ordered_report.h"
#include "tools/dusk/output_names.h"
#include "tools/dusk/run_names.h"
#include "tools/dusk/variants.h"

namespace dusk::cli {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::vector<std::string> Read(const std::string& bytes, Separator separator) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
  std::fwrite(bytes.data(), 1, bytes.size(), file.get());
  std::rewind(file.get());
  NameReader reader(file.get(), separator);
  std::vector<std::string> names;
  for (std::string name; reader.Next(name);) names.push_back(name);
  EXPECT_FALSE(reader.Failed());
  return names;
}

TEST(NameListTest, EachSeparatorSplitsItsOwnWay) {
  using Names = std::vector<std::string>;
  const std::string text = " a b.png\r\n\n my photo.jpg\tc\n";
  EXPECT_EQ(Read(text, Separator::kWhitespace), (Names{"a", "b.png", "my", "photo.jpg", "c"}));
  EXPECT_EQ(Read(text, Separator::kLine), (Names{" a b.png", " my photo.jpg\tc"}));
  EXPECT_EQ(Read(std::string("a b\n\0\0c\0", 8), Separator::kNul), (Names{"a b\n", "c"}));
  // The last name needs no separator after it; bytes 0x80 and above never separate.
  EXPECT_EQ(Read("x\x81\x20y", Separator::kWhitespace), (Names{"x\x81", "y"}));
  EXPECT_EQ(Read("", Separator::kLine), Names{});
  // A name too long to name a file is cut to one byte past the limit, then fails alone.
  const Names cut = Read(std::string(kMaxNameLength + 10, 'n') + "\nok", Separator::kLine);
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0].size(), kMaxNameLength + 1);
  EXPECT_EQ(cut[1], "ok");
}

std::vector<std::string> PassOver(RunNames& names) {
  std::vector<std::string> read;
  EXPECT_TRUE(names.Rewind());
  for (std::string name; names.Next(name);) read.push_back(name);
  EXPECT_FALSE(names.Failed());
  return read;
}

// Each pass reads the list from its first name; a pass that reads other
// names than the first one did tells that the list changed.
TEST(RunNamesTest, EachPassReadsTheListAgain) {
  const std::string path = testing::TempDir() + "run_names_test.lst";
  std::ofstream(path, std::ios::binary) << "a.png b.png\nc.png";
  VariantsArgs args;
  args.list = path;
  RunNames names;
  ASSERT_TRUE(names.Open(Context("dusk"), args));
  using Names = std::vector<std::string>;
  EXPECT_EQ(PassOver(names), (Names{"a.png", "b.png", "c.png"}));
  EXPECT_EQ(PassOver(names), (Names{"a.png", "b.png", "c.png"}));
  EXPECT_FALSE(names.Changed());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "a.png b.png\nd.png";
  EXPECT_EQ(PassOver(names), (Names{"a.png", "b.png", "d.png"}));
  EXPECT_TRUE(names.Changed());
  // The operands are names as they are, in order.
  VariantsArgs operands;
  operands.names = {"x y.png", "z.png"};
  RunNames given;
  ASSERT_TRUE(given.Open(Context("dusk"), operands));
  EXPECT_EQ(PassOver(given), (Names{"x y.png", "z.png"}));
  EXPECT_EQ(PassOver(given), (Names{"x y.png", "z.png"}));
  EXPECT_FALSE(given.Changed());
  std::remove(path.c_str());
}

TEST(OutputNamesTest, StemIsTheFileNameWithoutItsLastExtension) {
  const OutputLayout beside;
  const OutputLayout flat{"out", false};
  const OutputLayout kept{"out/", true};
  const struct {
    const char* name;
    const char* beside;
    const char* flat;
    const char* kept;
  } cases[] = {
      {"rocket.jpg", "rocket", "out/rocket", "out/rocket"},
      {"./a.b.png", "./a.b", "out/a.b", "out/a.b"},
      {"x.y/a", "x.y/a", "out/a", "out/x.y/a"},
      {"photos\\a.png", "photos\\a", "out/a", "out/photos/a"},
      {".hidden.png", ".hidden", "out/.hidden", "out/.hidden"},
      {".png", ".png", "out/.png", "out/.png"},
      {"a.", "a", "out/a", "out/a"},
      // Kept folders never climb out of DIR.
      {"../photos/a.png", "../photos/a", "out/a", "out/photos/a"},
      {"x/../../y/./a.png", "x/../../y/./a", "out/a", "out/y/a"},
      {"/srv/in/a.png", "/srv/in/a", "out/a", "out/srv/in/a"},
      {"C:\\in\\a.png", "C:\\in\\a", "out/a", "out/in/a"},
      {"//a.png", "//a", "out/a", "out/a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OutputStem(c.name, beside), c.beside);
    EXPECT_EQ(OutputStem(c.name, flat), c.flat);
    EXPECT_EQ(OutputStem(c.name, kept), c.kept);
  }
  for (const char* folder : {"photos/", "photos\\", ".", "..", "x/.."}) {
    EXPECT_EQ(OutputStem(folder, beside), std::nullopt) << folder;
  }
}

TEST(OutputNamesTest, VariantNamesAreTheCommandsOwnOutputs) {
  const auto utf8 = DefaultVariants(platform::CodePage::kSingleByte, OutputFormat::kBmp);
  const auto cp932 = DefaultVariants(platform::CodePage::kCp932, OutputFormat::kBmp);
  for (const Variant& v : kVariants) {
    EXPECT_TRUE(IsVariantName("x/a" + std::string(v.suffixUtf8), utf8));
    EXPECT_TRUE(IsVariantName("a" + std::string(v.suffixCp932), cp932));
    EXPECT_FALSE(IsVariantName("a" + std::string(v.suffixCp932), utf8));
  }
  EXPECT_TRUE(IsVariantName("A_\xE6\x98\xBC.BMP", utf8));
  EXPECT_TRUE(IsVariantName("_\xE5\xA4\x9C.bmp", utf8));
  EXPECT_FALSE(IsVariantName("a_\xE6\x98\xBC.png", utf8));
  EXPECT_FALSE(IsVariantName("a_\xE6\x98\xBC.bmp/b.png", utf8));
  // A recipe's own suffixes, whatever their letter case.
  const std::vector<RecipeVariant> own = {{"Warm", {}, 0, "-Warm.png"}};
  EXPECT_TRUE(IsVariantName("x/A-WARM.PNG", own));
  EXPECT_FALSE(IsVariantName("a_\xE6\x98\xBC.bmp", own));
}

// The engine's stem of the name it is handed is empty, and the library reads
// it as the same file.
TEST(OutputNamesTest, EngineNamesHaveNoStemAndNameTheSameFile) {
  const std::string here = GetCurrentFolder();
  ASSERT_FALSE(here.empty());
  std::string root = here;
  for (int i = 0; i < 64; ++i) FolderOf(root);
  const std::string absolute = root + "srv\\in\\a.b.png";
  for (const std::string& name :
       {std::string("a.b.png"), std::string("x.y/a.png"), std::string("./a"),
        std::string("../up/a.png"), std::string(".hidden.png"), absolute}) {
    SCOPED_TRACE(name);
    const std::optional<std::string> engine = EngineName(name, here);
    ASSERT_TRUE(engine);
    EXPECT_EQ(StemOf(*engine), "");
    EXPECT_EQ(NormalizePath(*engine), NormalizePath(name));
  }
#ifdef _WIN32
  EXPECT_EQ(EngineName(here[0] == 'Q' ? "R:\\a.png" : "Q:\\a.png", here), std::nullopt);
#endif
}

TEST(OutputNamesTest, KeysUnifyTheSpellingsOfOneFile) {
  EXPECT_EQ(CollisionKey("./Photos/A"), CollisionKey("photos/a"));
  EXPECT_EQ(CollisionKey("photos\\a"), CollisionKey(GetCurrentFolder() + "photos/a"));
  EXPECT_NE(CollisionKey("photos/a"), CollisionKey("photos/b"));
  EXPECT_EQ(ShardKey("./out//x/./a"), "out/x/a");
  EXPECT_EQ(ShardKey("out\\x\\a"), "out/x/a");
  EXPECT_EQ(ShardKey("/srv/a"), "/srv/a");
}

// name, output key, input key
using Named = std::vector<std::array<std::string, 3>>;

std::vector<Collision> Collisions(const Named& names, CollisionFinder finder) {
  for (const auto& [name, key, input] : names) finder.Count(key);
  if (finder.NeedsSecondPass()) {
    for (const auto& [name, key, input] : names) finder.Check(name, key, input);
  }
  return finder.Found();
}

TEST(CollisionsTest, OnlyDifferentInputsWritingOneOutputCollide) {
  const Named names = {
      {"a.png", "a", "a.png"}, {"b.png", "b", "b.png"}, {"a.jpg", "a", "a.jpg"},
      {"A.png", "a", "a.png"}, {"b.png", "b", "b.png"}, {"c.png", "c", "c.png"},
      {"a.gif", "a", "a.gif"},
  };
  // Whether the hashes tell the keys apart or all meet, the keys decide.
  const auto same = [](std::string_view) { return std::uint64_t{7}; };
  for (CollisionFinder finder : {CollisionFinder(), CollisionFinder(same)}) {
    const std::vector<Collision> found = Collisions(names, std::move(finder));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].first, "a.png");
    EXPECT_EQ(found[0].second, "a.jpg");
    EXPECT_EQ(found[1].first, "a.png");
    EXPECT_EQ(found[1].second, "a.gif");
  }
  // Distinct outputs whose hashes meet are no collision.
  EXPECT_TRUE(Collisions({{"x.png", "x", "x.png"}, {"y.png", "y", "y.png"}}, CollisionFinder(same))
                  .empty());
}

// Lines come out in the order their names were opened, whatever the order
// the names end in; a name that says nothing holds back no one after it
// once it ends.
TEST(OrderedReportTest, LinesInListOrder) {
  std::string said;
  OrderedReport report([&](std::string_view lines) { said += lines; });
  report.Say("0 ");
  EXPECT_EQ(said, "0 ");
  const std::uint64_t one = report.Open();
  const std::uint64_t two = report.Open();
  report.Say("3 ");
  const std::uint64_t four = report.Open();
  report.Close(two, "2 ");
  report.Close(four, "");
  EXPECT_EQ(said, "0 ");
  report.Close(one, "1 ");
  EXPECT_EQ(said, "0 1 2 3 ");
  const std::uint64_t five = report.Open();
  report.Say("6 ");
  report.Open();  // never closed: its engine could not report it
  report.Say("8 ");
  report.Close(five, "5 ");
  EXPECT_EQ(said, "0 1 2 3 5 6 ");
  report.Flush();
  EXPECT_EQ(said, "0 1 2 3 5 6 8 ");
}

TEST(JobsTest, AWholeNumberUpToTheBound) {
  EXPECT_EQ(ParseJobs("1", 16), 1u);
  EXPECT_EQ(ParseJobs("16", 16), 16u);
  EXPECT_EQ(ParseJobs("60", 60), 60u);
  for (const char* bad : {"0", "17", "-1", "2.5", " 3", "3 ", "", "x", "99999999999"}) {
    EXPECT_EQ(ParseJobs(bad, 16), std::nullopt) << bad;
  }
}

// Four workers a processor, never fewer than 16, and no wrap past 32 bits.
TEST(JobsTest, TheBoundFollowsTheProcessors) {
  const struct {
    std::uint32_t processors;
    std::uint32_t bound;
  } cases[] = {{1, 16}, {4, 16}, {5, 20}, {15, 60}, {1024, 4096}, {0x40000000, 0xFFFFFFFF}};
  for (const auto& c : cases) EXPECT_EQ(JobsBound(c.processors), c.bound) << c.processors;
}

}  // namespace
}  // namespace dusk::cli
