// The dusk command's plug-in folders: --plugins and DUSK_PLUGIN_PATH, run
// through a shell from folders other than the picture's.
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

// Every file of a folder by name.
std::map<std::string, Bytes> FilesIn(const fs::path& folder) {
  // Keyed by bare file name, so two folders at different paths compare equal when their names and
  // bytes match, whatever order the iterator yields the entries in.
  std::map<std::string, Bytes> files;
  for (const auto& e : fs::directory_iterator(folder)) {
    files[e.path().filename().string()] = ReadWholeFile(e.path());
  }
  return files;
}

// gtest constructs the fixture anew for each test, so each one starts from the tree the
// constructor lays out. Shell leaves its captured output in root, and Out and Err read it back.
class PluginFoldersCommandTest : public ::testing::Test {
 protected:
  // root/pictures/sky.ppm, the plug-in in root/plugins and in root/here/spi,
  // an empty root/empty, a file root/file.txt, and root/elsewhere.
  PluginFoldersCommandTest() {
    // The header is 13 bytes and the pixels are 32 * 32 * 3 = 3072, which makes the 3085 bytes
    // that the info test expects in the report.
    const Bytes ppm = ToBytes("P6\n32 32\n255\n" + std::string(32 * 32 * 3, '\7'));
    WriteWholeFile(root() / "pictures" / "sky.ppm", ppm);
    WriteWholeFile(root() / "here" / "sky.ppm", ppm);
    // The folder has to exist before the copy, as copy_file does not create parents. The copy in
    // here/spi serves the runs without an option, the one in plugins serves the runs that name a
    // folder.
    for (const char* folder : {"plugins", "here/spi"}) {
      fs::create_directories(root() / folder);
      fs::copy_file(DUSK_PPM_PLUGIN, root() / folder / "ifppm.spi");
    }
    fs::create_directories(root() / "empty");
    fs::create_directories(root() / "elsewhere");
    WriteWholeFile(root() / "file.txt", ToBytes("text"));
  }

  const fs::path& root() const { return scratch_.path(); }
  std::string At(const char* name) const { return (root() / name).string(); }
  std::string Sky() const { return At("pictures/sky.ppm"); }

  // Runs a command line in root/in; stdout and stderr are kept.
  int Shell(const char* in, const std::string& commandLine) {
    // The redirections go to root, not to the folder of the run, so a test can check that folder
    // for exactly what the command wrote. Paths stand in single quotes and so must not contain
    // one.
    const std::string command = "cd '" + At(in) + "' && " + commandLine + " >'" + At("stdout.txt") +
                                "' 2>'" + At("stderr.txt") + "'";
    const int status = std::system(command.c_str());
    // The exit code can be taken from the status only after a normal exit; anything else becomes
    // -1, which no test here expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The dusk command with DUSK_PLUGIN_PATH set to path, or unset for null.
  int Run(const char* in, const char* path, const std::string& args) {
    // The variable is removed first, so that a value in the tester's own environment cannot reach
    // the command. An empty path still sets the variable, to nothing, which is a different case
    // from null.
    std::string env = "env -u DUSK_PLUGIN_PATH ";
    if (path != nullptr) env += "DUSK_PLUGIN_PATH='" + std::string(path) + "' ";
    return Shell(in, env + "'" DUSK_TOOL "' " + args);
  }
  // Each Shell call overwrites both files, so this gives the output of the latest run and must be
  // read before the next one.
  std::string Text(const char* name) {
    const Bytes b = ReadWholeFile(root() / name);
    return std::string(b.begin(), b.end());
  }
  std::string Out() { return Text("stdout.txt"); }
  std::string Err() { return Text("stderr.txt"); }

  testing::ScratchFolder scratch_{"plugin-folders"};
};

TEST_F(PluginFoldersCommandTest, InfoFindsThePluginWhereTheOptionOrTheEnvironmentSays) {
  const std::string plugins = At("plugins");
  const std::string empty = At("empty");
  const std::string file = At("file.txt");
  // Expands to :EMPTY::PLUGINS: with empty entries at the front, in the middle and at the end. The
  // plug-in is found only if the search passes over those and goes on after the first real folder.
  const std::string envBoth = ":" + empty + "::" + plugins + ":";
  // path borrows its characters from the strings above, so they have to outlive the table; options
  // holds its own copy.
  const struct Case {
    const char* what;
    const char* in;
    const char* path;  // DUSK_PLUGIN_PATH, null for unset
    std::string options;
    bool loads;
  } cases[] = {
      {"neither, from another folder", "elsewhere", nullptr, "", false},
      {"neither, spi/ in the current folder", "here", nullptr, "", true},
      {"--plugins", "elsewhere", nullptr, "--plugins '" + plugins + "'", true},
      {"--plugins=, relative to the current folder", "elsewhere", nullptr, "--plugins=../plugins",
       true},
      {"the second --plugins", "elsewhere", nullptr,
       "--plugins '" + empty + "' --plugins '" + plugins + "'", true},
      {"a --plugins that does not exist, then one that holds it", "elsewhere", nullptr,
       "--plugins gone --plugins '" + plugins + "'", true},
      {"--plugins replaces spi/", "here", nullptr, "--plugins '" + empty + "'", false},
      {"an empty --plugins names no folder", "here", nullptr, "--plugins ''", false},
      {"DUSK_PLUGIN_PATH", "elsewhere", plugins.c_str(), "", true},
      {"DUSK_PLUGIN_PATH, its second folder, empty entries", "elsewhere", envBoth.c_str(), "",
       true},
      {"DUSK_PLUGIN_PATH replaces spi/", "here", empty.c_str(), "", false},
      {"DUSK_PLUGIN_PATH empty is unset", "here", "", "", true},
      {"DUSK_PLUGIN_PATH naming a file is no error", "elsewhere", file.c_str(), "", false},
      {"--plugins overrides DUSK_PLUGIN_PATH", "elsewhere", plugins.c_str(),
       "--plugins '" + empty + "'", false},
      {"--plugins over a DUSK_PLUGIN_PATH that has none", "elsewhere", empty.c_str(),
       "--plugins '" + plugins + "'", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A picture that does not load makes info exit with 1, apart from the 2 of a usage error, so a
    // case that trips over its options cannot pass as one that merely found no plug-in.
    EXPECT_EQ(Run(c.in, c.path, "info " + c.options + " '" + Sky() + "'"), c.loads ? 0 : 1);
    EXPECT_EQ(Out(), Sky() + (c.loads ? ": plug-in, 32 x 32, no alpha, 3085 bytes, disk, loads\n"
                                      : ": unknown, no alpha, 3085 bytes, disk, does not load: "
                                        "not a picture\n"));
    // Holds for the failing cases too: a missing folder or a file in the search path brings no
    // warning.
    EXPECT_EQ(Err(), "");
  }
}

TEST_F(PluginFoldersCommandTest, APluginsValueThatIsNoFolderIsAUsageError) {
  // The first command line gives a good folder before the bad one, so a valid value must not
  // excuse a later invalid one.
  for (const std::string& args :
       {"info --plugins '" + At("plugins") + "' --plugins ../file.txt '" + Sky() + "'",
        "convert --plugins ../file.txt '" + Sky() + "' out.bmp",
        "variants --plugins ../file.txt '" + Sky() + "'"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Run("elsewhere", nullptr, args), 2);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves what
    // follows the message free.
    EXPECT_EQ(Err().rfind("dusk: --plugins: '../file.txt' is not a folder\n", 0), 0u) << Err();
    EXPECT_EQ(Out(), "");
  }
  // The option comes last here, with no word left to be its value.
  EXPECT_EQ(Run("elsewhere", nullptr, "info '" + Sky() + "' --plugins"), 2);
  EXPECT_EQ(Err().rfind("dusk: --plugins: 1 required DIR missing", 0), 0u) << Err();
  // The refused convert and variants runs must not have left any output behind in their current
  // folder.
  EXPECT_TRUE(fs::is_empty(root() / "elsewhere"));
}

// The files of a run with --plugins from another folder are those of a run
// with spi/ in the current folder, for convert and for variants.
TEST_F(PluginFoldersCommandTest, ConvertAndVariantsWriteWhatSpiGives) {
  // The runs from here give the reference files; without them the comparisons below mean nothing,
  // hence ASSERT.
  ASSERT_EQ(Run("here", nullptr, "convert sky.ppm sky.kbi"), 0) << Err();
  ASSERT_EQ(Run("here", nullptr, "variants -q -o out sky.ppm"), 0) << Err();
  const std::map<std::string, Bytes> variants = FilesIn(root() / "here" / "out");
  // Keeps the comparisons from succeeding on two empty folders.
  ASSERT_EQ(variants.size(), 3u);

  const std::string option = "--plugins '" + At("plugins") + "' ";
  EXPECT_EQ(Run("elsewhere", nullptr, "convert " + option + "'" + Sky() + "' sky.kbi"), 0) << Err();
  EXPECT_EQ(ReadWholeFile(root() / "elsewhere" / "sky.kbi"),
            ReadWholeFile(root() / "here" / "sky.kbi"));
  EXPECT_EQ(Run("elsewhere", nullptr, "variants -q -o out " + option + "'" + Sky() + "'"), 0)
      << Err();
  EXPECT_EQ(FilesIn(root() / "elsewhere" / "out"), variants);
  // The same through the environment, into a folder of its own so that files of the run before
  // cannot stand in for missing ones.
  EXPECT_EQ(Run("elsewhere", At("plugins").c_str(), "variants -q -o env '" + Sky() + "'"), 0)
      << Err();
  EXPECT_EQ(FilesIn(root() / "elsewhere" / "env"), variants);
}

TEST_F(PluginFoldersCommandTest, CompletionOffersTheOptionAndFolders) {
  const std::string script = DUSK_SOURCE_DIR "/tools/dusk/completion.bash";
  const struct {
    const char* words;  // the words typed, the last one being completed
    const char* offered;
  } completions[] = {
      {"dusk info --plug", "--plugins"},     {"dusk convert --plug", "--plugins"},
      {"dusk variants --plug", "--plugins"}, {"dusk info --plugins p", "pictures plugins"},
      {"dusk variants --plugins fi", ""},  // file.txt is no folder
  };
  for (const auto& c : completions) {
    SCOPED_TRACE(c.words);
    // Sets up by hand what bash gives a completion function. For dusk info --plug there are three
    // words, so COMP_CWORD is 2, the last one. The [*] form joins the offers with spaces into one
    // line, and no offers leave an empty line.
    EXPECT_EQ(Shell(".", "bash -c 'source \"" + script + "\" && COMP_WORDS=(" + c.words +
                             ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && { _dusk; "
                             "echo \"${COMPREPLY[*]}\"; }'"),
              0);
    EXPECT_EQ(Out(), std::string(c.offered) + "\n");
  }
}

}  // namespace
}  // namespace dusk
