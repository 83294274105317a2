// dusk variants --recipe, run through a shell as a user runs it: the file's
// run writes the bytes of the same options on the command line, an option
// given wins, and a refused file writes nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/test_folder.h"

namespace dusk {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ReadWholeFile;
using testing::ToBytes;
using testing::WriteWholeFile;

class RecipeFileCommandTest : public ::testing::Test {
 protected:
  // A folder of its own holding rocket.jpg (640 x 427) and chelsea.png.
  fs::path Pictures(const std::string& name) {
    const fs::path dir = scratch_.path() / name;
    fs::create_directories(dir);
    for (const char* picture : {"rocket.jpg", "chelsea.png"}) {
      fs::copy_file(fs::path(DUSK_SOURCE_DIR) / "examples" / picture, dir / picture);
    }
    return dir;
  }
  // Runs a command line in dir; its stdout and stderr are kept.
  int Shell(const std::string& commandLine, const fs::path& dir) {
    const std::string command = "cd '" + dir.string() + "' && " + commandLine + " >'" +
                                (scratch_.path() / "stdout.txt").string() + "' 2>'" +
                                (scratch_.path() / "stderr.txt").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int Dusk(const std::string& args, const fs::path& dir) {
    return Shell("'" DUSK_TOOL "' " + args, dir);
  }
  std::string Out() {
    const Bytes b = ReadWholeFile(scratch_.path() / "stdout.txt");
    return std::string(b.begin(), b.end());
  }
  std::string Err() {
    const Bytes b = ReadWholeFile(scratch_.path() / "stderr.txt");
    return std::string(b.begin(), b.end());
  }
  // Every file of dir but the recipe, by name.
  static std::map<std::string, Bytes> Written(const fs::path& dir) {
    std::map<std::string, Bytes> files;
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().extension() != ".toml") files[e.path().filename()] = ReadWholeFile(e.path());
    }
    return files;
  }

  testing::ScratchFolder scratch_{"recipe-command"};
};

// Each file's run against the options that say the same; the outputs are
// told apart from the default run's by their names and sizes.
TEST_F(RecipeFileCommandTest, AFilesRunWritesTheBytesOfItsOptions) {
  const struct {
    const char* file;
    const char* options;
    std::size_t files;  // the pictures and their outputs
  } cases[] = {
      {"canvas = 'fit'\nformat = 'png'\npng-level = 1\nsuffix-template = '{stem}.{variant}.{ext}'\n"
       "[[variant]]\nname = 'dawn'\ntint = [255, 200, 180]\nsaturation = 0.25\n"
       "[[variant]]\nname = '\xE5\xA4\x9C'\ntint = [10, 20, 256]\n",
       "--canvas fit --format png --png-level 1 --suffix-template '{stem}.{variant}.{ext}' "
       "--variant dawn=255,200,180,0.25 --variant '\xE5\xA4\x9C=10,20,256'",
       2 + 2 * 2},
      {"canvas = '320x240'\nplace = 'center'\nascii-names = true\nformat = 'kbi'\n",
       "--canvas 320x240 --place center --ascii-names --format kbi", 2 + 2 * 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path fromFile = Pictures("file");
    const fs::path fromOptions = Pictures("options");
    WriteWholeFile(fromFile / "r.toml", ToBytes(c.file));
    ASSERT_EQ(Dusk("variants -q --recipe r.toml rocket.jpg chelsea.png", fromFile), 0) << Err();
    ASSERT_EQ(
        Dusk("variants -q " + std::string(c.options) + " rocket.jpg chelsea.png", fromOptions), 0)
        << Err();
    EXPECT_EQ(Written(fromFile).size(), c.files);
    EXPECT_TRUE(Written(fromFile) == Written(fromOptions));
    fs::remove_all(fromFile);
    fs::remove_all(fromOptions);
  }
}

// The command line wins for the options it gives, by being given: with the
// option's default value, as --ascii-names=false, and --variant replacing
// every variant of the file.
TEST_F(RecipeFileCommandTest, TheCommandLineWinsOptionByOption) {
  const struct {
    const char* file;
    const char* withFile;
    const char* alone;  // the same run without the file
  } cases[] = {
      {"place = 'center'\ncanvas = '320x240'\n", "--place top-left", "--canvas 320x240"},
      {"canvas = '320x240'\nformat = 'kbi'\n", "--canvas 640x480", "--format kbi"},
      {"ascii-names = true\nplace = 'center'\n", "--ascii-names=false", "--place center"},
      {"canvas = 'fit'\n[[variant]]\nname = 'a'\ntint = [1, 2, 3]\n[[variant]]\nname = 'b'\n"
       "tint = [4, 5, 6]\n",
       "--variant z=7,8,9", "--variant z=7,8,9 --canvas fit"},
      // rocket.jpg has 273280 pixels.
      {"picture-limit = 1\n", "--picture-limit 134217728", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path fromFile = Pictures("file");
    const fs::path alone = Pictures("alone");
    WriteWholeFile(fromFile / "r.toml", ToBytes(c.file));
    ASSERT_EQ(
        Dusk("variants -q --recipe r.toml " + std::string(c.withFile) + " rocket.jpg", fromFile), 0)
        << Err();
    ASSERT_EQ(Dusk("variants -q " + std::string(c.alone) + " rocket.jpg", alone), 0) << Err();
    EXPECT_TRUE(Written(fromFile) == Written(alone));
    fs::remove_all(fromFile);
    fs::remove_all(alone);
  }
  // The file's own limit holds when the command line gives none.
  const fs::path dir = Pictures("limit");
  WriteWholeFile(dir / "r.toml", ToBytes("picture-limit = 273279\n"));
  EXPECT_EQ(Dusk("variants -q --recipe r.toml rocket.jpg", dir), 1);
  EXPECT_EQ(Err(), "dusk: rocket.jpg: too large (nothing written)\n");
  WriteWholeFile(dir / "r.toml", ToBytes("picture-limit = 273280\n"));
  EXPECT_EQ(Dusk("variants -q --recipe r.toml rocket.jpg", dir), 0) << Err();
}

// A refused file is a usage error before anything is read or written: the
// outputs of an earlier run, other than this run's would be, keep their bytes.
TEST_F(RecipeFileCommandTest, ARefusedFileWritesNothing) {
  const fs::path dir = Pictures("refused");
  ASSERT_EQ(Dusk("variants -q --canvas fit rocket.jpg chelsea.png", dir), 0) << Err();
  const std::map<std::string, Bytes> before = Written(dir);
  ASSERT_EQ(before.size(), 2u + 2 * 3);
  fs::create_directories(dir / "folder.toml");
  WriteWholeFile(dir / "large.toml", Bytes((1 << 20) + 1, ' '));
  WriteWholeFile(dir / "limit.toml", Bytes(1 << 20, ' '));
  const struct {
    const char* file;  // written as r.toml; null: the option's words say which
    const char* option;
    const char* message;
  } cases[] = {
      {"canvas = \n", "--recipe r.toml", "dusk: r.toml:1:10: "},
      {"[[variant]]\nname = 'a'\ntint = [1, 2, 3]\nsaturation = 0.5\ncolor = 'red'\n",
       "--recipe r.toml",
       "dusk: r.toml:5:1: variant: unknown key 'color' (keys: name, tint, "
       "saturation)\n"},
      {"canvas = 1920\n", "--recipe r.toml",
       "dusk: r.toml:1:10: canvas: expected WIDTHxHEIGHT or fit (sides 1 to 16384), not an "
       "integer\n"},
      {"format = 'png'\npng-level = 12\n", "--recipe r.toml",
       "dusk: r.toml:2:13: png-level: expected a whole number from 0 to 9, not 12\n"},
      // The file is refused whole, its keys that the command line gives too.
      {"place = 'middle'\n", "--recipe r.toml --place center",
       "dusk: r.toml:1:9: place: expected top-left or center, not 'middle'\n"},
      // Settings that do not go together are told as the options' own are.
      {"png-level = 3\n", "--recipe r.toml", "dusk: --png-level needs --format png\n"},
      {"webp-quality = 3\n", "--recipe r.toml", "dusk: --webp-quality needs --format webp\n"},
      {nullptr, "--recipe missing.toml",
       "dusk: missing.toml: cannot read the recipe file (No such file or directory)\n"},
      {nullptr, "--recipe folder.toml",
       "dusk: folder.toml: cannot read the recipe file (Is a directory)\n"},
      {nullptr, "--recipe large.toml", "dusk: large.toml: a recipe file may hold at most 1 MiB\n"},
      {nullptr, "--recipe ''", "dusk: --recipe: give a file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    if (c.file != nullptr) WriteWholeFile(dir / "r.toml", ToBytes(c.file));
    EXPECT_EQ(Dusk("variants -q " + std::string(c.option) + " rocket.jpg chelsea.png", dir), 2);
    EXPECT_EQ(Err().rfind(c.message, 0), 0u) << Err();
    EXPECT_TRUE(Written(dir) == before);
  }
  // A file of exactly the limit is read.
  EXPECT_EQ(Dusk("variants -q --recipe limit.toml --canvas fit rocket.jpg chelsea.png", dir), 0)
      << Err();
  EXPECT_TRUE(Written(dir) == before);
}

// The manual page has the file's section, and the completion offers
// --recipe and, after it, the TOML files and the folders.
TEST_F(RecipeFileCommandTest, ManualPageAndCompletion) {
  const fs::path dir = scratch_.path() / "completion";
  if (std::system("command -v man >/dev/null") == 0) {
    EXPECT_EQ(Shell("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l '" DUSK_SOURCE_DIR
                    "/tools/dusk/dusk.1'",
                    scratch_.path()),
              0);
    EXPECT_EQ(Err(), "");
    EXPECT_NE(Out().find("\nRECIPE FILE\n"), std::string::npos);
  }
  for (const char* file : {"look.toml", "look.txt", "sub/x.toml"}) WriteWholeFile(dir / file, {});
  const struct {
    const char* words;  // the words typed, the last one being completed
    const char* offered;
  } completions[] = {
      {"dusk variants --reci", "--recipe"},
      {"dusk variants --recipe \"\"", "look.toml sub"},
      {"dusk variants -q --recipe l", "look.toml"},
  };
  for (const auto& c : completions) {
    SCOPED_TRACE(c.words);
    EXPECT_EQ(Shell("bash -c 'source \"" DUSK_SOURCE_DIR "/tools/dusk/completion.bash\" && "
                    "COMP_WORDS=(" +
                        std::string(c.words) +
                        ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && _dusk && "
                        "echo \"${COMPREPLY[*]}\"'",
                    dir),
              0);
    EXPECT_EQ(Out(), std::string(c.offered) + "\n");
    EXPECT_EQ(Err(), "");
  }
}

}  // namespace
}  // namespace dusk
