// The dusk command, run through a shell as a user runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dusk/file/file.h"
#include "dusk/surface/surface.h"
#include "dusk/version.h"
#include "tests/support/picture_test_encoders.h"
#include "tests/support/test_folder.h"

namespace dusk {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ReadWholeFile;
using testing::ToBytes;
using testing::WriteWholeFile;

void PutLe32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Every regular file below folder, by its path relative to it.
std::map<std::string, Bytes> FilesBelow(const fs::path& folder) {
  std::map<std::string, Bytes> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (e.is_regular_file())
      files[fs::relative(e.path(), folder).string()] = ReadWholeFile(e.path());
  }
  return files;
}

// Only the variants (files ending in .bmp that the inputs do not hold).
std::map<std::string, Bytes> Outputs(const fs::path& folder) {
  std::map<std::string, Bytes> out;
  for (auto& [name, bytes] : FilesBelow(folder)) {
    if (name.find("_\xE6\x98\xBC.bmp") != std::string::npos ||
        name.find("_\xE5\xA4\x95.bmp") != std::string::npos ||
        name.find("_\xE5\xA4\x9C.bmp") != std::string::npos) {
      out[name] = bytes;
    }
  }
  return out;
}

using platform::testing::kTranslucent;
using platform::testing::RgbaOf;

class DuskCommandTest : public ::testing::Test {
 protected:
  // Runs a command line in the scratch folder; stdout and stderr are kept.
  int Run(const std::string& commandLine, const fs::path& in = {}) {
    const fs::path dir = in.empty() ? scratch_.path() : in;
    const std::string command = "cd '" + dir.string() + "' && " + commandLine + " >'" +
                                (scratch_.path() / "stdout.txt").string() + "' 2>'" +
                                (scratch_.path() / "stderr.txt").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Text(const char* name) {
    const Bytes b = ReadWholeFile(scratch_.path() / name);
    return std::string(b.begin(), b.end());
  }
  std::string Out() { return Text("stdout.txt"); }
  std::string Err() { return Text("stderr.txt"); }

  // A folder of every input kind: the examples, a kbi pair, an archive
  // member, names that share a stem, and a missing name.
  // With readsOutput, a name reads an earlier name's output, which needs the
  // outputs beside the inputs.
  fs::path MakeBatchFolder(const std::string& name, bool readsOutput = false) {
    const fs::path dir = scratch_.path() / name;
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(fs::path(DUSK_SOURCE_DIR) / "examples")) {
      fs::copy_file(e.path(), dir / e.path().filename());
    }
    Surface s;
    EXPECT_EQ(s.LoadWithAlpha((dir / "chelsea.png").string()), 0);
    EXPECT_EQ(s.SaveKbi((dir / "raw.kbi").string()), 0);
    EXPECT_EQ(s.SaveKbi((dir / "packed.kbi").string(), true), 0);
    ArchiveBuilder builder(ArchiveForm::kPlain);
    const Bytes bmp = ReadWholeFile(dir / "pal8.bmp");
    EXPECT_TRUE(builder.Add("inner.bmp", bmp.data(), static_cast<std::uint32_t>(bmp.size())));
    std::vector<std::uint8_t> archive;
    EXPECT_TRUE(builder.Build(archive));
    WriteWholeFile(dir / "pack.dat", archive);
    fs::create_directories(dir / "pack");
    fs::copy_file(dir / "rgb24.bmp", dir / "rocket.bmp");
    WriteWholeFile(dir / "back.lst",
                   ToBytes("rgb24.bmp pal8.bmp\nrocket.jpg chelsea.png no_time_for_that_tiny.gif "
                           "raw.kbi packed.kbi pack/INNER.BMP rocket.bmp missing.bmp rgb24.bmp\n" +
                           std::string(readsOutput ? "rocket_\xE6\x98\xBC.bmp\n" : "")));
    return dir;
  }

  testing::ScratchFolder scratch_{"dusk-command"};
};

TEST_F(DuskCommandTest, VariantsWritesTheFilesOfTheBatchTool) {
  const fs::path reference = MakeBatchFolder("reference", true);
  ASSERT_EQ(Run("'" DUSK_BATCH_TOOL "'", reference), 0);
  const auto expected = Outputs(reference);
  ASSERT_EQ(expected.size(), 3u * 10);  // 12 names: rocket twice, rgb24 again
  const fs::path here = MakeBatchFolder("here", true);
  EXPECT_EQ(Run("'" DUSK_TOOL "' variants -q", here), 1);
  EXPECT_EQ(Outputs(here), expected);
  EXPECT_EQ(Err(), "dusk: missing.bmp: missing (variants written black)\n");

  // Outputs elsewhere: the same files, without the name that reads one of them.
  const fs::path other = MakeBatchFolder("reference2");
  ASSERT_EQ(Run("'" DUSK_BATCH_TOOL "'", other), 0);
  const auto others = Outputs(other);
  ASSERT_EQ(others.size(), 3u * 9);

  const struct {
    const char* folder;
    const char* options;
    const char* outputs;  // where the files go, below the folder
  } runs[] = {{"one", "-j 1 -o out", "out"}, {"eight", "-o deep/out -j 8", "deep/out"}};
  for (const auto& r : runs) {
    SCOPED_TRACE(r.folder);
    const fs::path dir = MakeBatchFolder(r.folder);
    fs::create_directories(dir / r.outputs / "pack");  // the archive member's outputs go there
    EXPECT_EQ(Run("'" DUSK_TOOL "' variants -q " + std::string(r.options), dir), 1);
    EXPECT_EQ(Outputs(dir / r.outputs), others);
    EXPECT_EQ(Err(), "dusk: missing.bmp: missing (variants written black)\n");
  }
}

TEST_F(DuskCommandTest, FourShardsWithParallelGiveOneRunsFiles) {
  const fs::path dir = MakeBatchFolder("shards");
  for (const char* out : {"whole", "part0", "part1", "part2", "part3", "shared"}) {
    fs::create_directories(dir / out / "pack");
  }
  ASSERT_EQ(Run("'" DUSK_TOOL "' variants -q -o whole", dir), 1);
  const auto whole = Outputs(dir / "whole");
  std::map<std::string, Bytes> joined;
  // Each shard into a folder of its own: the shards are disjoint and together the whole.
  // The shard holding missing.bmp fails; parallel counts the failed jobs.
  EXPECT_EQ(Run("parallel '" DUSK_TOOL "' variants -q --shard {}/4 -o part{} ::: 0 1 2 3", dir), 1);
  std::size_t parts = 0;
  for (int k = 0; k < 4; ++k) {
    const auto part = Outputs(dir / ("part" + std::to_string(k)));
    parts += part.size();
    if (!part.empty()) joined.insert(part.begin(), part.end());
  }
  EXPECT_EQ(parts, whole.size());
  EXPECT_EQ(joined, whole);
  // And all four into one shared folder.
  EXPECT_EQ(Run("parallel '" DUSK_TOOL "' variants -q --shard {}/4 -o shared ::: 0 1 2 3", dir), 1);
  EXPECT_EQ(Outputs(dir / "shared"), whole);
}

TEST_F(DuskCommandTest, EveryFailureIsNamedWithItsReason) {
  const fs::path dir = scratch_.path();
  const Bytes png = platform::testing::EncodePng(RgbaOf(kTranslucent), 2, 2);
  WriteWholeFile(dir / "good.png", png);
  WriteWholeFile(dir / "cut.png", Bytes(png.begin(), png.begin() + 40));
  WriteWholeFile(dir / "notes.png", ToBytes("plain text, no picture"));
  Bytes huge;
  for (std::uint32_t v : {0x3149424Bu, 20000u, 20000u, 0u, 0u, 0u}) PutLe32(huge, v);
  WriteWholeFile(dir / "huge.kbi", huge);
  // The input comes from nodir.dat, but the folder nodir/ for its outputs is missing.
  ArchiveBuilder builder(ArchiveForm::kPlain);
  ASSERT_TRUE(builder.Add("a.png", png.data(), static_cast<std::uint32_t>(png.size())));
  std::vector<std::uint8_t> archive;
  ASSERT_TRUE(builder.Build(archive));
  WriteWholeFile(dir / "nodir.dat", archive);

  const struct {
    const char* name;
    const char* message;
    bool blackFiles;
  } cases[] = {
      {"gone.png", "dusk: gone.png: missing (variants written black)\n", true},
      {"notes.png", "dusk: notes.png: not a picture (variants written black)\n", true},
      {"cut.png", "dusk: cut.png: damaged (variants written black)\n", true},
      {"huge.kbi", "dusk: huge.kbi: too large (variants written black)\n", true},
      {"nodir/a.png", "dusk: nodir/a.png: folder of the output missing: out/nodir\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "out");
    EXPECT_EQ(Run("'" DUSK_TOOL "' variants -o out good.png " + std::string(c.name) + " good.png"),
              1);
    EXPECT_EQ(Err().substr(0, Err().find('\n') + 1), c.message);
    EXPECT_NE(Err().find("dusk: 3 pictures, 1 failed, "), std::string::npos) << Err();
    EXPECT_EQ(
        fs::exists(dir / "out" / (std::string(fs::path(c.name).stem()) + "_\xE6\x98\xBC.bmp")) ||
            fs::exists(dir / "out" / "nodir"),
        c.blackFiles);
    // The names around the failing one are processed.
    EXPECT_TRUE(fs::exists(dir / "out" / "good_\xE5\xA4\x9C.bmp"));
  }
  EXPECT_EQ(Run("'" DUSK_TOOL "' variants good.png"), 0);
  EXPECT_EQ(Run("'" DUSK_TOOL "' variants --list none.lst"), 1);
  EXPECT_NE(Err().find("dusk: none.lst: cannot read the list"), std::string::npos);
}

TEST_F(DuskCommandTest, ProgressOnlyOnATerminal) {
  WriteWholeFile(scratch_.path() / "a.png",
                 platform::testing::EncodePng(RgbaOf(kTranslucent), 2, 2));
  EXPECT_EQ(Run("'" DUSK_TOOL "' variants a.png a.png"), 0);
  EXPECT_EQ(Err().find('\r'), std::string::npos);
  if (std::system("command -v script >/dev/null") != 0)
    GTEST_SKIP() << "no script(1) for a terminal";
  EXPECT_EQ(Run("script -qec \"'" DUSK_TOOL "' variants a.png a.png\" /dev/null"), 0);
  EXPECT_NE(Out().find("\rdusk: 2/2 pictures, "), std::string::npos) << Out();
  EXPECT_NE(Out().find(" s left"), std::string::npos);
  EXPECT_EQ(Run("script -qec \"'" DUSK_TOOL "' variants -q a.png\" /dev/null"), 0);
  EXPECT_EQ(Out(), "");
}

TEST_F(DuskCommandTest, ConvertRoundTripsKeepPixelsAndAlpha) {
  const fs::path dir = scratch_.path();
  WriteWholeFile(dir / "in.png", platform::testing::EncodePng(RgbaOf(kTranslucent), 2, 2));
  ASSERT_EQ(Run("'" DUSK_TOOL "' convert in.png a.kbi"), 0);
  ASSERT_EQ(Run("'" DUSK_TOOL "' convert a.kbi back.png"), 0);
  EXPECT_EQ(platform::testing::DecodePngRgba(ReadWholeFile(dir / "back.png")),
            RgbaOf(kTranslucent));
  // Options after the operands.
  ASSERT_EQ(Run("'" DUSK_TOOL "' convert in.png packed.kbi --compress"), 0);
  Surface raw, packed;
  ASSERT_EQ(raw.Load((dir / "a.kbi").string()), 0);
  ASSERT_EQ(packed.Load((dir / "packed.kbi").string()), 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(raw.GetImpl()->GetPixel(i % 2, i / 2), kTranslucent[i]);
    EXPECT_EQ(packed.GetImpl()->GetPixel(i % 2, i / 2), kTranslucent[i]);
  }
  EXPECT_NE(ReadWholeFile(dir / "a.kbi"), ReadWholeFile(dir / "packed.kbi"));

  // A bitmap is what Load and Save give: the picture over black.
  ASSERT_EQ(Run("'" DUSK_TOOL "' convert in.png out.bmp"), 0);
  Surface loaded;
  ASSERT_EQ(loaded.Load((dir / "in.png").string()), 0);
  ASSERT_EQ(loaded.Save((dir / "saved.bmp").string()), 0);
  EXPECT_EQ(ReadWholeFile(dir / "out.bmp"), ReadWholeFile(dir / "saved.bmp"));

  const struct {
    const char* args;
    int status;
    const char* message;
  } refusals[] = {
      {"in.png out.bmp", 1, "dusk: out.bmp: exists (-f overwrites it)\n"},
      {"in.png out.gif", 2, "dusk: out.gif: give OUT the extension kbi, bmp or png\n"},
      {"in.png x.png --compress", 2, "dusk: --compress is for kbi files\n"},
      {"gone.png x.kbi", 1, "dusk: gone.png: missing\n"},
      {"in.png no/folder/x.kbi", 1,
       "dusk: no/folder/x.kbi: folder of the output missing: no/folder\n"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.args);
    EXPECT_EQ(Run("'" DUSK_TOOL "' convert " + std::string(r.args)), r.status);
    EXPECT_EQ(Err(), r.message);
  }
  EXPECT_FALSE(fs::exists(dir / "x.kbi"));
  EXPECT_EQ(Run("'" DUSK_TOOL "' convert -f a.kbi out.bmp"), 0);

  // Failed saves in words: a folder where the file would go cannot be
  // created, and a write past the file size limit (its signal ignored) fails
  // as on a full disk.
  fs::create_directories(dir / "folder.kbi");
  EXPECT_EQ(Run("'" DUSK_TOOL "' convert -f in.png folder.kbi"), 1);
  EXPECT_EQ(Err(), "dusk: folder.kbi: cannot be created\n");
  WriteWholeFile(dir / "big.png", platform::testing::EncodePng(Bytes(64 * 64 * 4, 0x80), 64, 64));
  EXPECT_EQ(Run("(trap '' XFSZ; ulimit -f 1; exec '" DUSK_TOOL "' convert big.png big.kbi)"), 1);
  EXPECT_EQ(Err(), "dusk: big.kbi: writing failed (disk full?)\n");
  EXPECT_FALSE(fs::exists(dir / "big.kbi"));
}

TEST_F(DuskCommandTest, InfoOnEveryKind) {
  const fs::path dir = MakeBatchFolder("info");
  const Bytes png = ReadWholeFile(dir / "chelsea.png");
  WriteWholeFile(dir / "cut.png", Bytes(png.begin(), png.begin() + 100));
  // A binary PPM for the plug-in, long enough to be offered to one.
  Bytes ppm = ToBytes("P6\n32 32\n255\n");
  ppm.resize(ppm.size() + 32 * 32 * 3, 7);
  WriteWholeFile(dir / "sky.ppm", ppm);
  fs::create_directories(dir / "spi");
  fs::copy_file(DUSK_PPM_PLUGIN, dir / "spi" / "ifppm.spi");
  EXPECT_EQ(Run("'" DUSK_TOOL "' info rgb24.bmp rocket.jpg chelsea.png no_time_for_that_tiny.gif "
                "raw.kbi packed.kbi pack/inner.bmp sky.ppm",
                dir),
            0);
  EXPECT_EQ(Out(),
            "rgb24.bmp: bmp (40-byte header, 24 bits, uncompressed), 127 x 64, no alpha, 24630 "
            "bytes, disk, loads\n"
            "rocket.jpg: jpeg, 640 x 427, no alpha, 112525 bytes, disk, loads\n"
            "chelsea.png: png (8-bit RGB), 451 x 300, no alpha, 240512 bytes, disk, loads\n"
            "no_time_for_that_tiny.gif: gif, 14 x 25, no alpha, 4438 bytes, disk, loads\n"
            "raw.kbi: kbi (raw), 451 x 300, alpha, 541224 bytes, disk, loads\n"
            "packed.kbi: kbi (compressed), 451 x 300, alpha, " +
                std::to_string(fs::file_size(dir / "packed.kbi")) +
                " bytes, disk, loads\n"
                "pack/inner.bmp: bmp (40-byte header, 8 bits, uncompressed), 127 x 64, no "
                "alpha, 9254 bytes, archive " +
                (dir / "pack.dat").string() +
                ", loads\n"
                "sky.ppm: plug-in, 32 x 32, no alpha, 3085 bytes, disk, loads\n");
  EXPECT_EQ(Run("'" DUSK_TOOL "' info --json cut.png gone.bmp", dir), 1);
  EXPECT_EQ(Out(),
            "[\n  {\"file\": \"cut.png\", \"found\": \"disk\", \"kind\": \"png\", \"form\": "
            "\"8-bit RGB\", \"width\": 451, \"height\": 300, \"alpha\": false, \"bytes\": 100, "
            "\"scrambled\": false, \"loads\": false, \"reason\": \"damaged\"},\n"
            "  {\"file\": \"gone.bmp\", \"found\": null, \"kind\": \"unknown\", \"width\": 0, "
            "\"height\": 0, \"alpha\": false, \"bytes\": 0, \"scrambled\": false, \"loads\": "
            "false, \"reason\": \"missing\"}\n]\n");
}

TEST_F(DuskCommandTest, CommandLineConventions) {
  for (const char* sub :
       {"variants", "convert", "info", "pack", "list", "extract", "scramble", "restore"}) {
    SCOPED_TRACE(sub);
    EXPECT_EQ(Run("'" DUSK_TOOL "' " + std::string(sub) + " --help"), 0);
    EXPECT_EQ(Out().rfind("", 0), 0u);
    EXPECT_NE(Out().find("usage: dusk " + std::string(sub)), std::string::npos) << Out();
    EXPECT_EQ(Err(), "");
  }
  EXPECT_EQ(Run("'" DUSK_TOOL "' --version"), 0);
  EXPECT_EQ(Out(), "dusk " + std::string(Version()) + "\n");
  EXPECT_EQ(Run("'" DUSK_TOOL "' --help"), 0);
  EXPECT_NE(Out().find("variants"), std::string::npos);

  const struct {
    const char* args;
    const char* message;
  } usage[] = {
      {"", "dusk: A subcommand is required"},
      {"frobnicate", "dusk: unknown command: frobnicate"},
      {"info --frob x.png", "dusk: The following argument was not expected: --frob"},
      {"variants -j 0 a.png", "dusk: --jobs: Value 0 not in range"},
      {"variants --shard 4/4", "dusk: --shard takes K/N with 0 <= K < N, not 4/4"},
      {"variants --list back.lst a.png", "dusk: give names or --list, not both"},
      {"convert a.png", "dusk: OUT is required"},
  };
  for (const auto& u : usage) {
    SCOPED_TRACE(u.args);
    EXPECT_EQ(Run("'" DUSK_TOOL "' " + std::string(u.args)), 2);
    EXPECT_EQ(Err().rfind(u.message, 0), 0u) << Err();
  }

  // After "--" a name that looks like an option is a name.
  WriteWholeFile(scratch_.path() / "-dash.png",
                 platform::testing::EncodePng(RgbaOf(kTranslucent), 2, 2));
  EXPECT_EQ(Run("'" DUSK_TOOL "' info -- -dash.png"), 0);
  EXPECT_EQ(Out().rfind("-dash.png: png", 0), 0u);
  EXPECT_EQ(Run("'" DUSK_TOOL "' variants -q -- -dash.png"), 0);
  EXPECT_TRUE(fs::exists(scratch_.path() / "-dash_\xE6\x98\xBC.bmp"));
}

TEST_F(DuskCommandTest, ArchiveCommandsAndTheDuskPackAlias) {
  const fs::path dir = scratch_.path();
  WriteWholeFile(dir / "bg" / "a.txt", Bytes(5000, 'a'));
  // An option after the operand is an option, for dusk and for dusk-pack alike.
  for (const char* tool : {DUSK_TOOL, DUSK_PACK_TOOL}) {
    SCOPED_TRACE(tool);
    fs::remove(dir / "bg.dat");
    EXPECT_EQ(Run("'" + std::string(tool) + "' pack bg --extended"), 0);
    EXPECT_FALSE(fs::exists(dir / "--extended"));
    EXPECT_EQ(Run("'" + std::string(tool) + "' list bg.dat"), 0);
    EXPECT_EQ(Out().rfind("extended", 0), 0u) << Out();
    EXPECT_LT(fs::file_size(dir / "bg.dat"), 1000u);
  }
  EXPECT_EQ(Run("'" DUSK_TOOL "' extract bg.dat copy"), 0);
  EXPECT_EQ(ReadWholeFile(dir / "copy" / "a.txt"), Bytes(5000, 'a'));
  EXPECT_EQ(Run("'" DUSK_TOOL "' scramble copy/a.txt s.txt"), 0);
  EXPECT_EQ(Run("'" DUSK_TOOL "' restore s.txt r.txt"), 0);
  EXPECT_EQ(ReadWholeFile(dir / "r.txt"), Bytes(5000, 'a'));
  EXPECT_EQ(Run("'" DUSK_TOOL "' list missing.dat"), 1);
  EXPECT_EQ(Err().rfind("dusk: ", 0), 0u);
  EXPECT_EQ(Run("'" DUSK_TOOL "' extract bg"), 2);
  EXPECT_EQ(Err().rfind("dusk: give the FOLDER", 0), 0u);
  // The alias offers the archive commands only, under its own name.
  EXPECT_EQ(Run("'" DUSK_PACK_TOOL "' variants"), 2);
  EXPECT_EQ(Err().rfind("dusk-pack: unknown command: variants", 0), 0u);
  EXPECT_EQ(Run("'" DUSK_PACK_TOOL "' --version"), 0);
  EXPECT_EQ(Out(), "dusk-pack " + std::string(Version()) + "\n");
}

}  // namespace
}  // namespace dusk
