// The plug-in folders: which folder's plug-in decodes a picture, with the
// test plug-ins copied into folders of the process's scratch folder (the
// current folder, whose spi/ holds them as well).
#include "dusk/image/plugin_folders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "dusk/file/file.h"
#include "dusk/image/image.h"
#include "dusk/platform/codepage.h"
#include "dusk/platform/dynlib.h"
#include "tests/support/plugin_test_folder.h"

namespace dusk {
namespace {

namespace fs = std::filesystem;
using testing::PluginFolder;
using testing::PpmFile;

// What a folder holds under the name ifppm.spi, if anything.
enum class Holds { kNothing, kPpm, kRefuses, kNoGetPicture, kNotALibrary, kNoFolder };

// Makes folder (below the scratch folder) hold what it is told to.
void Fill(const fs::path& folder, Holds holds) {
  if (holds == Holds::kNoFolder) return;
  fs::create_directories(folder);
  const fs::path plugin = folder / "ifppm.spi";
  switch (holds) {
    case Holds::kPpm:
      fs::copy_file(DUSK_PPM_PLUGIN, plugin);
      break;
    case Holds::kRefuses:  // decodes only files that begin with LIAR
      fs::copy_file(DUSK_LIAR_PLUGIN, plugin);
      break;
    case Holds::kNoGetPicture:
      fs::copy_file(DUSK_PPM_PLUGIN_WITHOUT_GET_PICTURE, plugin);
      break;
    case Holds::kNotALibrary:
      std::ofstream(plugin) << "not a library";
      break;
    case Holds::kNothing:
    case Holds::kNoFolder:
      break;
  }
}

bool Loaded(const fs::path& folder) {
  return platform::IsLibraryLoaded((folder / "ifppm.spi").string());
}

class PluginFoldersTest : public ::testing::Test {
 protected:
  static const PluginFolder& folder() { return PluginFolder::Get(); }
  void TearDown() override { EXPECT_TRUE(SetPluginFolders(saved_)); }

  // A fresh folder per test and case, so no library of an earlier one is
  // taken for it.
  fs::path Fresh(const std::string& name) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return folder().path() / test->name() / name;
  }

  const std::vector<std::string> saved_ = PluginFolders();
  const fs::path picture_ =
      folder().Write("sky.ppm", PpmFile(3, 2, std::vector<std::uint8_t>(18, 9), 2048));
};

TEST_F(PluginFoldersTest, TheDefaultIsSpiOfTheCurrentFolder) {
  EXPECT_EQ(PluginFolders(), std::vector<std::string>{kDefaultPluginFolder});
  FileImage file;
  ASSERT_EQ(file.Read(picture_.string()), 0);
  ImageDecoder decoder;
  EXPECT_EQ(decoder.Load(&file), 0);
  EXPECT_TRUE(Loaded(folder().path() / "spi"));
}

TEST_F(PluginFoldersTest, TheFirstFolderWhosePluginAcceptsTheFileDecodesIt) {
  const struct Case {
    const char* what;
    Holds first, second;
    std::int32_t result;
    int winner;  // 0 the first folder, 1 the second, -1 none
  } cases[] = {
      {"both hold it: the first", Holds::kPpm, Holds::kPpm, 0, 0},
      {"only the second holds it", Holds::kNothing, Holds::kPpm, 0, 1},
      {"the first does not exist", Holds::kNoFolder, Holds::kPpm, 0, 1},
      {"the first's plug-in refuses the file", Holds::kRefuses, Holds::kPpm, 0, 1},
      {"the first's lacks an export", Holds::kNoGetPicture, Holds::kPpm, 0, 1},
      {"the first's is not a library", Holds::kNotALibrary, Holds::kPpm, 0, 1},
      {"only the first holds it", Holds::kPpm, Holds::kNothing, 0, 0},
      {"neither holds it", Holds::kNothing, Holds::kNoFolder, 1, -1},
      {"the only plug-in refuses it", Holds::kRefuses, Holds::kNothing, 1, -1},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folders[] = {Fresh(std::to_string(index) + "-first"),
                                Fresh(std::to_string(index++) + "-second")};
    Fill(folders[0], c.first);
    Fill(folders[1], c.second);
    const std::vector<std::string> names = {folders[0].string(), folders[1].string()};
    ASSERT_TRUE(SetPluginFolders(names));
    EXPECT_EQ(PluginFolders(), names);
    FileImage file;
    ASSERT_EQ(file.Read(picture_.string()), 0);
    ImageDecoder decoder;
    ASSERT_EQ(decoder.Load(&file), c.result);
    // Only the winner is held; the folders passed over keep nothing loaded,
    // and the default spi/ is not searched.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Loaded(folders[i]), i == c.winner) << i;
    EXPECT_FALSE(Loaded(folder().path() / "spi"));
    std::int32_t w = 0, h = 0;
    EXPECT_EQ(decoder.GetSize(&w, &h), c.result);
    EXPECT_EQ(w, c.result == 0 ? 3 : 0);
  }
}

// Folder names are file names: relative ones lie below the current folder,
// an empty one is that folder, a separator at the end changes nothing, and
// an empty list searches nowhere.
TEST_F(PluginFoldersTest, FolderNamesGoThroughThePathHandling) {
  const fs::path holder = Fresh("holder");
  Fill(holder, Holds::kPpm);
  const fs::path inCurrent = folder().path() / "ifppm.spi";
  fs::copy_file(DUSK_PPM_PLUGIN, inCurrent);
  const std::string relative = fs::relative(holder, folder().path()).string();
  const struct Case {
    const char* what;
    std::vector<std::string> folders;
    std::int32_t result;
  } cases[] = {
      {"relative", {relative}, 0},
      {"relative with ./", {"./" + relative}, 0},
      {"ending with a separator", {holder.string() + "/"}, 0},
      {"ending with a backslash", {holder.string() + "\\"}, 0},
      {"the default written out", {"spi"}, 0},
      {"the current folder itself", {""}, 0},
      {"no folder", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(SetPluginFolders(c.folders));
    FileImage file;
    ASSERT_EQ(file.Read(picture_.string()), 0);
    ImageDecoder decoder;
    EXPECT_EQ(decoder.Load(&file), c.result);
  }
  fs::remove(inCurrent);
}

#ifndef _WIN32
// In code page 932 the 0x5C of 表 (0x95 0x5C) ends a character, not a folder:
// a folder named with it at its end still gets its separator.
TEST_F(PluginFoldersTest, PosixAFolderEndingInADoubleByteCharacterGetsItsSeparator) {
  const fs::path holder = Fresh("\x95\x5C");
  Fill(holder, Holds::kPpm);
  const platform::CodePage before = platform::ActiveCodePage();
  platform::SetActiveCodePage(platform::CodePage::kCp932);
  ASSERT_TRUE(SetPluginFolders(std::vector<std::string>{holder.string()}));
  FileImage file;
  ASSERT_EQ(file.Read(picture_.string()), 0);
  ImageDecoder decoder;
  EXPECT_EQ(decoder.Load(&file), 0);
  EXPECT_TRUE(Loaded(holder));  // a name read in the same code page
  platform::SetActiveCodePage(before);
}
#endif

// Decoders on several threads while the folders change under them: every
// list set holds the plug-in, so every load succeeds, and each search sees
// one whole list.
TEST_F(PluginFoldersTest, FoldersMayChangeWhileOtherThreadsDecode) {
  const fs::path one = Fresh("one");
  const fs::path two = Fresh("two");
  Fill(one, Holds::kPpm);
  Fill(two, Holds::kPpm);
  const std::vector<std::string> lists[] = {
      {one.string()}, {Fresh("none").string(), two.string()}, {two.string(), one.string()}};
  std::atomic<int> failures{0};
  std::atomic<bool> done{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < 3; ++t) {
    workers.emplace_back([&] {
      FileImage file;
      if (file.Read(picture_.string()) != 0) ++failures;
      for (int i = 0; i < 40; ++i) {
        ImageDecoder decoder;
        if (decoder.Load(&file) != 0) ++failures;
      }
    });
  }
  std::thread setter([&] {
    for (int i = 0; !done; ++i) {
      if (!SetPluginFolders(lists[i % 3])) ++failures;
      if (PluginFolders().empty()) ++failures;
    }
  });
  for (std::thread& worker : workers) worker.join();
  done = true;
  setter.join();
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace dusk
