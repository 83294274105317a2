// The dusk command, run through a shell as a user runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dusk/effects/gray_tint.h"
#include "dusk/file/file.h"
#include "dusk/image/codecs/picture.h"
#include "dusk/surface/surface.h"
#include "dusk/version.h"
#include "tests/support/picture_test_encoders.h"
#include "tests/support/test_folder.h"
#include "tests/support/test_pictures.h"

namespace dusk {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ReadWholeFile;
using testing::ToBytes;
using testing::WriteWholeFile;

// Shifting puts the low byte first whatever the byte order of the machine: 20000 is 0x4E20 and
// goes out as 20 4E 00 00. EveryFailureIsNamedWithItsReason builds a file header from six such
// words.
void PutLe32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Every regular file below folder, by its path relative to it.
std::map<std::string, Bytes> FilesBelow(const fs::path& folder) {
  std::map<std::string, Bytes> files;
  // Keys are relative, so the maps of two different folders compare equal when their files do.
  // Folders themselves leave no entry, so an empty folder that was added or lost does not show in
  // such a comparison.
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
    // The suffixes are spelt as UTF-8 bytes. A hex escape runs on for as long as hex digits
    // follow, and the dot after the last byte is what ends it here. The search covers the whole
    // relative path, so variants in subfolders count too; variants in other formats do not,
    // because .bmp is part of each suffix.
    if (name.find("_\xE6\x98\xBC.bmp") != std::string::npos ||
        name.find("_\xE5\xA4\x95.bmp") != std::string::npos ||
        name.find("_\xE5\xA4\x9C.bmp") != std::string::npos) {
      out[name] = bytes;
    }
  }
  return out;
}

// The processors this process may run on, as taskset -c numbers them.
std::vector<int> AllowedProcessors() {
  cpu_set_t allowed;
  std::vector<int> cpus;
  // Pid 0 means the caller. When the mask cannot be read, the list still holds one entry, so a
  // test may take element 0 without a check. The numbers may have gaps, as in 0, 2, 5, which is
  // why callers pass on the listed numbers and do not count up from zero.
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return {0};
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
  }
  return cpus;
}

using platform::testing::kTranslucent;
using platform::testing::RgbaOf;

// GoogleTest makes a new fixture object for each test, so tests share no scratch_ object and may
// reuse file names. The usual path is: put inputs into the scratch folder, call Run, then read
// Out, Err and the files written. Run replaces both capture files, so whatever is needed from an
// earlier run has to be read before the next one.
class DuskCommandTest : public ::testing::Test {
 protected:
  // Runs a command line in the scratch folder; stdout and stderr are kept.
  int Run(const std::string& commandLine, const fs::path& in = {}) {
    // Only the working folder follows the argument. The two capture files stay in the scratch
    // folder, so Out and Err work for a batch folder as well, and a run there adds no stray files
    // to it.
    const fs::path dir = in.empty() ? scratch_.path() : in;
    // The redirections are appended as text, so they bind to the last command of commandLine: in a
    // pipeline that is the last stage. A test that needs them around more than one command, or
    // around a command with its own redirection, must group it with braces or parentheses. Folder
    // names stand in single quotes and so must not contain one.
    const std::string command = "cd '" + dir.string() + "' && " + commandLine + " >'" +
                                (scratch_.path() / "stdout.txt").string() + "' 2>'" +
                                (scratch_.path() / "stderr.txt").string() + "'";
    const int status = std::system(command.c_str());
    // An exit status lies between 0 and 255, so -1 matches no status a test expects, and a shell
    // that was ended by a signal fails the comparison.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Text(const char* name) {
    // The bytes are taken as they are, so tests can look for carriage returns and escape
    // characters in what the command wrote.
    const Bytes b = ReadWholeFile(scratch_.path() / name);
    return std::string(b.begin(), b.end());
  }
  std::string Out() { return Text("stdout.txt"); }
  std::string Err() { return Text("stderr.txt"); }

  // A folder of every input kind: the examples, a kbi pair, an archive
  // member, a name given twice, and a missing name.
  // With readsOutput, a name reads an earlier name's output, which needs the
  // outputs beside the inputs.
  fs::path MakeBatchFolder(const std::string& name, bool readsOutput = false) {
    const fs::path dir = scratch_.path() / name;
    fs::create_directories(dir);
    // copy_file throws when the target exists, so a test has to give every batch folder a new
    // name.
    for (const auto& e : fs::directory_iterator(fs::path(DUSK_SOURCE_DIR) / "examples")) {
      fs::copy_file(e.path(), dir / e.path().filename());
    }
    Surface s;
    // The expectations here are EXPECT, not ASSERT, because a fatal assertion can only stand in a
    // function that returns void. Loading with alpha matters for the kbi pair: InfoOnEveryKind
    // expects both files to have alpha although chelsea.png itself has none.
    EXPECT_EQ(s.LoadWithAlpha((dir / "chelsea.png").string()), 0);
    EXPECT_EQ(s.SaveKbi((dir / "raw.kbi").string()), 0);
    EXPECT_EQ(s.SaveKbi((dir / "packed.kbi").string(), true), 0);
    ArchiveBuilder builder(ArchiveForm::kPlain);
    const Bytes bmp = ReadWholeFile(dir / "pal8.bmp");
    // The member is stored as inner.bmp while the list below asks for pack/INNER.BMP, so the batch
    // also covers a name that is looked up in pack.dat and differs in case.
    EXPECT_TRUE(builder.Add("inner.bmp", bmp.data(), static_cast<std::uint32_t>(bmp.size())));
    std::vector<std::uint8_t> archive;
    EXPECT_TRUE(builder.Build(archive));
    WriteWholeFile(dir / "pack.dat", archive);
    // The picture comes from pack.dat, but its variants go into a real folder pack/ when they are
    // written beside the inputs. Without the folder the name would fail as nodir/a.png does in
    // EveryFailureIsNamedWithItsReason.
    fs::create_directories(dir / "pack");
    // Blanks and line breaks both separate names. The list holds 10 names, 9 of them different
    // because rgb24.bmp comes twice; with readsOutput it holds 11, 10 of them different. The
    // expected file counts rest on these numbers, at three variants for each different name.
    WriteWholeFile(dir / "back.lst",
                   ToBytes("rgb24.bmp pal8.bmp\nrocket.jpg chelsea.png no_time_for_that_tiny.gif "
                           "raw.kbi packed.kbi pack/INNER.BMP missing.bmp rgb24.bmp\n" +
                           std::string(readsOutput ? "rocket_\xE6\x98\xBC.bmp\n" : "")));
    return dir;
  }

  testing::ScratchFolder scratch_{"dusk-command"};
};

// The files of one stem, or of the stems given, dropped from a set of outputs.
std::map<std::string, Bytes> Without(std::map<std::string, Bytes> files,
                                     std::initializer_list<const char*> stems) {
  for (const char* stem : stems) {
    for (const char* suffix : {"_\xE6\x98\xBC.bmp", "_\xE5\xA4\x95.bmp", "_\xE5\xA4\x9C.bmp"}) {
      // erase returns how many entries it removed, so this also checks that the reference held the
      // file in the first place. A misspelt stem fails here and does not silently drop nothing.
      // The map is taken by value, so the caller's set stays whole.
      EXPECT_EQ(files.erase(std::string(stem) + suffix), 1u) << stem << suffix;
    }
  }
  return files;
}

// The outputs by their file names alone, as -o DIR without --keep-folders puts them.
std::map<std::string, Bytes> Flat(const std::map<std::string, Bytes>& files) {
  std::map<std::string, Bytes> flat;
  // Names that differ only in their folder would fall together here and the later one would win,
  // so the inputs need distinct file names for this to be a fair expectation.
  for (const auto& [name, bytes] : files) flat[fs::path(name).filename().string()] = bytes;
  return flat;
}

// The batch tool's files are the reference, and each run of dusk works on a fresh copy of the same
// inputs. A reference that is empty or too small would make the comparisons meaningless, so its
// size is asserted first.
TEST_F(DuskCommandTest, VariantsWritesTheFilesOfTheBatchTool) {
  const fs::path reference = MakeBatchFolder("reference", true);
  ASSERT_EQ(Run("'" DUSK_BATCH_TOOL "'", reference), 0);
  const auto expected = Outputs(reference);
  // The reference counts 10 different names, missing.bmp among them: the batch tool writes
  // variants for that one too. This is why Without can drop the three missing files below and why
  // the black run has to keep them.
  ASSERT_EQ(expected.size(), 3u * 10);  // 11 names: rgb24 again
  // A name that does not load writes nothing, and a name that reads an
  // output is one of the command's own outputs: skipped.
  const char* const readsOutput = "rocket_\xE6\x98\xBC";
  const fs::path here = MakeBatchFolder("here", true);
  // The status is 1 because of missing.bmp alone; a skipped name is no failure. With -q the skip
  // and the closing summary stay off stderr, so the whole text can be compared.
  EXPECT_EQ(Run("'" DUSK_TOOL "' variants -q", here), 1);
  EXPECT_EQ(Outputs(here), Without(expected, {"missing", readsOutput}));
  EXPECT_EQ(Err(), "dusk: missing.bmp: missing (nothing written)\n");
  const fs::path black = MakeBatchFolder("black", true);
  EXPECT_EQ(Run("'" DUSK_TOOL "' variants --black-for-failures", black), 1);
  EXPECT_EQ(Outputs(black), Without(expected, {readsOutput}));
  // rfind with position 0 tests for a prefix, so the end of the summary line is left open. Of the
  // 11 names one is skipped, which leaves 10 pictures: the repeated rgb24.bmp counts twice and
  // missing.bmp counts as the failed one.
  EXPECT_EQ(Err().rfind("dusk: missing.bmp: missing (variants written black)\n"
                        "dusk: rocket_\xE6\x98\xBC.bmp: skipped: a variant this command writes\n"
                        "dusk: 10 pictures, 1 failed, 1 skipped, ",
                        0),
            0u)
      << Err();

  // Outputs elsewhere: the same files, without the name that reads one of them.
  const fs::path other = MakeBatchFolder("reference2");
  ASSERT_EQ(Run("'" DUSK_BATCH_TOOL "'", other), 0);
  const auto others = Outputs(other);
  // Without the line that reads an output, 9 different names remain, which makes 27 files.
  ASSERT_EQ(others.size(), 3u * 9);

  // The three runs cross one worker, eight workers and a count from the environment with flat and
  // kept folders. None of the output folders exists beforehand, so the command has to create them,
  // nested ones included.
  const struct {
    const char* folder;
    const char* options;
    const char* outputs;  // where the files go, below the folder
    bool flat;
    bool black;
  } runs[] = {{"one", "-j 1 -o out --black-for-failures", "out", true, true},
              {"eight", "-o deep/out -j 8 --keep-folders", "deep/out", false, false},
              {"env", "-o out/", "out", true, false}};
  for (const auto& r : runs) {
    SCOPED_TRACE(r.folder);
    const fs::path dir = MakeBatchFolder(r.folder);
    // DUSK_JOBS is set for all three runs, but the first two also give -j, which overrides it.
    // Only the third gets its count from the environment.
    EXPECT_EQ(Run("DUSK_JOBS=3 '" DUSK_TOOL "' variants -q " + std::string(r.options), dir), 1);
    const auto written = r.black ? others : Without(others, {"missing"});
    EXPECT_EQ(Outputs(dir / r.outputs), r.flat ? Flat(written) : written);
    EXPECT_EQ(Err(), "dusk: missing.bmp: missing (" +
                         std::string(r.black ? "variants written black" : "nothing written") +
                         ")\n");
  }
}

// The canvas of width x height with the picture at (x, y), tinted, as the
// library's own steps make it: Create, Blt and TintRect.
void Compose(Surface& canvas, const Surface& picture, std::int32_t width, std::int32_t height,
             std::int32_t x, std::int32_t y, GrayTint tint) {
  // The order matters: the tint goes on after the picture is placed, so it covers both the canvas
  // and the picture. ASSERT_EQ leaves only this helper when Create fails; the calling test goes
  // on.
  ASSERT_EQ(canvas.Create(width, height), 0);
  canvas.Blt(picture, x, y);
  EXPECT_EQ(TintRect(canvas, tint), 0);
}

Bytes Saved(const Surface& surface, const fs::path& file) {
  // The file stays behind after the call, so a test that counts the files of its folder has to
  // count before it calls this.
  EXPECT_EQ(surface.Save(file.string()), 0);
  return ReadWholeFile(file);
}

// A surface's pixels as RGBA8 bytes, every alpha 255: what an RGB PNG decodes to.
Bytes OpaqueRgba(const Surface& surface) {
  std::int32_t width = 0, height = 0;
  surface.GetSize(width, height);
  std::vector<std::uint32_t> pixels;
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // Alpha is the top byte of a pixel, so 0x00123456 becomes 0xFF123456. The pixels are
      // collected row by row from the top, the order the decoded PNG is compared in.
      pixels.push_back(surface.GetImpl()->GetPixel(x, y) | 0xFF000000);
    }
  }
  return RgbaOf(pixels);
}

// Each recipe option against the library's steps on rocket.jpg (640 x 427);
// the places are worked out by hand, centred halves rounded down.
TEST_F(DuskCommandTest, RecipeOptionsWriteWhatTheLibrarysStepsGive) {
  const fs::path dir = scratch_.path();
  fs::copy_file(fs::path(DUSK_SOURCE_DIR) / "examples" / "rocket.jpg", dir / "rocket.jpg");
  Surface rocket;
  ASSERT_EQ(rocket.Load((dir / "rocket.jpg").string()), 0);
  const char* const kDay = "_\xE6\x98\xBC";
  const char* const kNight = "_\xE5\xA4\x9C";
  // The default canvas is 640 x 480, so centring gives (480 - 427) / 2 = 26.5, down to 26. On 320
  // x 240 the picture overhangs: x is (320 - 640) / 2 = -160 and y is -93.5, which goes down to
  // -94, where C++ integer division would give -93. In the last case kDay + 1 leaves out the
  // leading underscore, because the template puts its own dots around the variant.
  const struct {
    const char* options;
    std::string day, night;  // the files of the first and last variant
    std::int32_t width, height, x, y;
  } cases[] = {
      {"--canvas fit", kDay + std::string(".bmp"), kNight + std::string(".bmp"), 640, 427, 0, 0},
      {"--place center", kDay + std::string(".bmp"), kNight + std::string(".bmp"), 640, 480, 0, 26},
      {"--canvas 320x240 --place center", kDay + std::string(".bmp"), kNight + std::string(".bmp"),
       320, 240, -160, -94},
      {"--canvas 100x50 --format png --png-level 1 --ascii-names", "_day.png", "_night.png", 100,
       50, 0, 0},
      {"--canvas fit --format png", kDay + std::string(".png"), kNight + std::string(".png"), 640,
       427, 0, 0},
      {"--canvas fit --format kbi --suffix-template '{stem}.{variant}.{ext}'",
       "." + std::string(kDay + 1) + ".kbi", "." + std::string(kNight + 1) + ".kbi", 640, 427, 0,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    for (const auto& e : fs::directory_iterator(dir)) {
      // Everything but the input goes, the capture files included, so files of an earlier case can
      // neither satisfy this one nor disturb the count below.
      if (e.path().filename() != "rocket.jpg") fs::remove_all(e.path());
    }
    ASSERT_EQ(Run("'" DUSK_TOOL "' variants -q " + std::string(c.options) + " rocket.jpg"), 0)
        << Err();
    // The count must come before the loop below, which adds got.bmp and want.bmp to the same
    // folder. It is also what covers the middle variant, whose pixels are not compared here.
    EXPECT_EQ(FilesBelow(dir).size(), 6u);  // the picture, three variants, stdout and stderr
    for (const auto& [file, tint] : {std::pair{c.day, kDayTint}, std::pair{c.night, kNightTint}}) {
      SCOPED_TRACE(file);
      Surface want;
      Compose(want, rocket, c.width, c.height, c.x, c.y, tint);
      const fs::path written = dir / ("rocket" + file);
      // Each format is compared at the level it can promise. PNG files with the same pixels may
      // differ in their bytes, so they are decoded. A kbi file is loaded and saved as a bitmap,
      // and bitmaps have to match byte for byte.
      if (file.ends_with(".png")) {
        EXPECT_TRUE(platform::testing::DecodePngRgba(ReadWholeFile(written)) == OpaqueRgba(want));
      } else if (file.ends_with(".kbi")) {
        Surface kbi;
        ASSERT_EQ(kbi.Load(written.string()), 0);
        EXPECT_TRUE(Saved(kbi, dir / "got.bmp") == Saved(want, dir / "want.bmp"));
      } else {
        EXPECT_TRUE(ReadWholeFile(written) == Saved(want, dir / "want.bmp"));
      }
    }
  }
  // The run's own outputs are skipped, by the suffixes of its options.
  EXPECT_EQ(Run("'" DUSK_TOOL "' variants --ascii-names --format png rocket_day.png"), 0);
  EXPECT_EQ(Err().rfind("dusk: rocket_day.png: skipped: a variant this command writes\n", 0), 0u);
}

// WebP variants, lossless by default, are the bitmap variants' pixels; a
// lossy quality is taken, and a build without the encoder refuses the format.
TEST_F(DuskCommandTest, WebpVariantsHoldTheBitmapVariantsPixels) {
  const fs::path dir = scratch_.path();
  fs::copy_file(fs::path(DUSK_SOURCE_DIR) / "examples" / "rocket.jpg", dir / "rocket.jpg");
  // Whether the encoder is there depends on the build, so both outcomes are tested. Without it the
  // format is refused as a wrong command line, with status 2, before any picture is handled.
  if (!platform::HasWebpEncoder()) {
    EXPECT_EQ(Run("'" DUSK_TOOL "' variants --format webp rocket.jpg"), 2);
    EXPECT_EQ(Err(), "dusk: --format webp: this build writes no such files\n");
    return;
  }
  // Both runs use the same canvas and the same picture and differ only in the format, so the
  // bitmap of each variant is the reference for its WebP file.
  ASSERT_EQ(Run("'" DUSK_TOOL "' variants -q --ascii-names --canvas 300x200 rocket.jpg"), 0);
  ASSERT_EQ(Run("'" DUSK_TOOL "' variants -q --ascii-names --canvas 300x200 --format webp "
                "rocket.jpg"),
            0)
      << Err();
  for (const char* variant : {"day", "evening", "night"}) {
    SCOPED_TRACE(variant);
    const std::string stem = (dir / ("rocket_" + std::string(variant))).string();
    Surface bmp, webp;
    ASSERT_EQ(bmp.Load(stem + ".bmp"), 0);
    // Loading with alpha would bring out transparency if the encoder had stored it, and the probe
    // below also expects the file to have none.
    ASSERT_EQ(webp.LoadWithAlpha(stem + ".webp"), 0);
    EXPECT_EQ(ProbePicture(stem + ".webp").form, "lossless");
    EXPECT_FALSE(ProbePicture(stem + ".webp").hasAlpha);
    EXPECT_TRUE(Saved(webp, dir / "got.bmp") == Saved(bmp, dir / "want.bmp"));
  }

  ASSERT_EQ(Run("'" DUSK_TOOL "' variants -q --ascii-names -o lossy --format webp "
                "--webp-quality 30 rocket.jpg"),
            0)
      << Err();
  Surface lossy;
  // The pixels of a lossy file cannot be compared exactly, so this checks that it loads, has the
  // default canvas width and is marked as lossy. The folder for -o is again one the command makes
  // itself.
  EXPECT_EQ(lossy.Load((dir / "lossy" / "rocket_night.webp").string()), 0);
  EXPECT_EQ(lossy.Width(), 640);
  EXPECT_EQ(ProbePicture((dir / "lossy" / "rocket_night.webp").string()).form, "lossy");

  // The limits are tried one step outside: 101 and -1 for a quality from 0 to 100, and 16384 for a
  // side of at most 16383. The -1 also shows that a value starting with a dash is taken as the
  // option's value and not as another option.
  const struct {
    const char* args;
    const char* message;
  } refusals[] = {
      {"--format webp --webp-quality 101",
       "--webp-quality: expected a whole number from 0 to "
       "100, not '101'\n"},
      {"--format webp --webp-quality -1",
       "--webp-quality: expected a whole number from 0 to "
       "100, not '-1'\n"},
      {"--format png --webp-quality 50", "--webp-quality needs --format webp\n"},
      {"--format webp --png-level 3", "--png-level needs --format png\n"},
      {"--format webp --canvas 16384x100",
       "--format webp: a WebP file's sides are at most 16383 pixels\n"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.args);
    EXPECT_EQ(Run("'" DUSK_TOOL "' variants " + std::string(r.args) + " rocket.jpg"), 2);
    // The whole of stderr is compared, so a refusal is this one line and nothing else. The picture
    // named exists and loads, so the status 2 can only come from the options.
    EXPECT_EQ(Err(), "dusk: " + std::string(r.message));
  }
}

// Variants of one's own: their names, multipliers and saturations, on two
// pixels whose results are worked out by hand from the rule
// g + ((c - g) x s >> 8), then x multiplier >> 8.
TEST_F(DuskCommandTest, VariantsOfOnesOwnFollowTheSaturationRule) {
  const fs::path dir = scratch_.path();
  // (200, 100, 30), gray 110, and (10, 20, 240), gray 90.
  const std::string two = test_support::Bmp24({2, 1, {0xC8641E, 0x0A14F0}});
  WriteWholeFile(dir / "two.bmp", ToBytes(two));
  // With the fourth number left out, the result is fully gray, so the default saturation is 0. A
  // saturation of 0.5 acts as s = 128: the red of the first pixel becomes 110 + (90 x 128 >> 8) =
  // 155 and its green 110 + (-10 x 128 >> 8) = 105. With 1, s is 256 and the colours reach the
  // multipliers unchanged.
  ASSERT_EQ(Run("'" DUSK_TOOL "' variants -q --canvas fit --variant gray=256,256,256 "
                "--variant half=256,256,256,0.5 --variant warm=256,128,0,1 two.bmp"),
            0)
      << Err();
  const struct {
    const char* file;
    std::uint32_t first, second;
  } cases[] = {
      {"two_gray.bmp", 0x6E6E6E, 0x5A5A5A},
      {"two_half.bmp", 0x9B6946, 0x3237A5},  // 155, 105, 70 and 50, 55, 165
      {"two_warm.bmp", 0xC83200, 0x0A0A00},  // 200, 100 x 128 >> 8, 0 and 10, 10, 0
  };
  for (const auto& c : cases) {
    // Whole files are compared, so this holds the header the command writes to the one Bmp24 makes
    // as well as the pixels.
    EXPECT_EQ(ReadWholeFile(dir / c.file),
              ToBytes(test_support::Bmp24({2, 1, {c.first, c.second}})))
        << c.file;
  }
}

// --picture-limit holds for every subcommand that loads, at its edge: rocket.jpg
// has 640 x 427 = 273280 pixels.
TEST_F(DuskCommandTest, PictureLimitIsTheLibrarysForTheRun) {
  const fs::path dir = scratch_.path();
  fs::copy_file(fs::path(DUSK_SOURCE_DIR) / "examples" / "rocket.jpg", dir / "rocket.jpg");
  // A limit equal to the pixel count still loads and one less does not, so the bound is inclusive.
  // The option's own range is tried just outside both ends, at 0 and at 4294967297, and 1e6 shows
  // that only plain digits are accepted.
  const struct {
    const char* args;
    int status;
    const char* message;  // the start of stderr, or of stdout for info
  } cases[] = {
      {"info --picture-limit 273280 rocket.jpg", 0, "rocket.jpg: jpeg, 640 x 427, no alpha"},
      {"info --picture-limit 273279 rocket.jpg", 1,
       "rocket.jpg: jpeg, 640 x 427, no alpha, "
       "112525 bytes, disk, does not load: too large"},
      {"convert --picture-limit 273279 rocket.jpg r.bmp", 1, "dusk: rocket.jpg: too large\n"},
      {"variants -q --picture-limit 273279 rocket.jpg", 1,
       "dusk: rocket.jpg: too large (nothing written)\n"},
      {"variants -q --picture-limit 273280 rocket.jpg", 0, ""},
      {"info --picture-limit 0 rocket.jpg", 2,
       "dusk: --picture-limit: expected a whole number of pixels from 1 to 4294967296, not '0'"},
      {"variants --picture-limit 4294967297 rocket.jpg", 2, "dusk: --picture-limit: expected"},
      {"convert --picture-limit 1e6 rocket.jpg r.bmp", 2, "dusk: --picture-limit: expected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Run("'" DUSK_TOOL "' " + std::string(c.args)), c.status);
    // info reports on stdout, but a refused command line (status 2) is explained on stderr for
    // every subcommand. Binding the temporary to a const reference keeps it alive to the end of
    // the loop body.
    const std::string& shown =
        std::string(c.args).starts_with("info") && c.status != 2 ? Out() : Err();
    // An empty message is a prefix of any text, so the one successful variants case checks the
    // status alone.
    EXPECT_EQ(shown.rfind(c.message, 0), 0u) << shown;
  }
  // Both convert cases fail, and neither may leave a file. The variants, on the other hand, are
  // there from the one run whose limit was just large enough.
  EXPECT_FALSE(fs::exists(dir / "r.bmp"));
  EXPECT_TRUE(fs::exists(dir / "rocket_\xE6\x98\xBC.bmp"));
}

// One unsharded run is the reference. The four shards are then run at the same time by GNU
// parallel, which puts 0 to 3 in place of each {}.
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
    // The sizes are added up because insert keeps the first of two equal keys, so the joined map
    // alone would hide a file written by two shards. The whole run has 8 loadable names and 24
    // files; if the two mentions of rgb24.bmp went to different shards, the sum would be 27.
    parts += part.size();
    if (!part.empty()) joined.insert(part.begin(), part.end());
  }
  EXPECT_EQ(parts, whole.size());
  EXPECT_EQ(joined, whole);
  // And all four into one shared folder.
  EXPECT_EQ(Run("parallel '" DUSK_TOOL "' variants -q --shard {}/4 -o shared ::: 0 1 2 3", dir), 1);
  // The jobs write into one folder at the same time, so this also shows that they do not disturb
  // each other's files.
  EXPECT_EQ(Outputs(dir / "shared"), whole);
}

// Each failing name stands between two good ones, so a case checks the reason reported and also
// that the run goes on past the failure. Every case runs once without and once with
// --black-for-failures.
TEST_F(DuskCommandTest, EveryFailureIsNamedWithItsReason) {
  const fs::path dir = scratch_.path();
  const Bytes png = platform::testing::EncodePng(RgbaOf(kTranslucent), 2, 2);
  WriteWholeFile(dir / "good.png", png);
  // A PNG starts with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes in all. A cut at 40
  // keeps the kind and the size readable and breaks off in the next chunk, so the reason is
  // damage. The text in notes.png fails earlier, as no picture at all, although its extension
  // claims one.
  WriteWholeFile(dir / "cut.png", Bytes(png.begin(), png.begin() + 40));
  WriteWholeFile(dir / "notes.png", ToBytes("plain text, no picture"));
  Bytes huge;
  // The file is 24 bytes long but names sides of 20000, which makes 400 million pixels. The
  // expected reason is "too large" and not "damaged", so the size has to be judged from the header
  // before the absent pixel data is noticed.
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
    const char* reason;
    // Tells a failed load from a failed write. When the picture loads and only its folder is
    // missing, black variants could not be written either, so the message has no ending in
    // brackets in both modes.
    bool loads;
  } cases[] = {
      {"gone.png", "missing", false},
      {"notes.png", "not a picture", false},
      {"cut.png", "damaged", false},
      {"huge.kbi", "too large", false},
      {"nodir/a.png", "folder of the output missing: nodir", true},
  };
  for (const auto& c : cases) {
    for (const bool black : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (black ? " black" : ""));
      // The outputs of the previous round are removed first, since the checks on which files exist
      // would otherwise be met by old ones.
      for (const auto& [name, bytes] : Outputs(dir)) fs::remove(dir / name);
      EXPECT_EQ(Run("'" DUSK_TOOL "' variants good.png " + std::string(c.name) + " good.png" +
                    (black ? " --black-for-failures" : "")),
                1);
      const std::string written = c.loads ? ""
                                  : black ? " (variants written black)"
                                          : " (nothing written)";
      // Only the first line is compared, up to and including its line break; the summary after it
      // is searched for separately.
      EXPECT_EQ(Err().substr(0, Err().find('\n') + 1),
                "dusk: " + std::string(c.name) + ": " + c.reason + written + "\n");
      EXPECT_NE(Err().find("dusk: 3 pictures, 1 failed, "), std::string::npos) << Err();
      EXPECT_EQ(fs::exists(dir / (fs::path(c.name).stem().string() + "_\xE6\x98\xBC.bmp")),
                black && !c.loads);
      // The names around the failing one are processed.
      EXPECT_TRUE(fs::exists(dir / "good_\xE5\xA4\x9C.bmp"));
    }
  }
  EXPECT_EQ(Run("'" DUSK_TOOL "' variants good.png"), 0);
  EXPECT_EQ(Run("'" DUSK_TOOL "' variants --list none.lst"), 1);
  EXPECT_NE(Err().find("dusk: none.lst: cannot read the list"), std::string::npos);
  // A folder is tested apart from a missing list because on Linux opening a folder for reading can
  // succeed, with the error coming only from the read.
  fs::create_directories(dir / "folder.lst");
  EXPECT_EQ(Run("'" DUSK_TOOL "' variants --list folder.lst"), 1);
  EXPECT_NE(Err().find("dusk: folder.lst: cannot read the list"), std::string::npos);
  EXPECT_EQ(Run("'" DUSK_TOOL "' variants photos/"), 1);
  EXPECT_EQ(Err().rfind("dusk: photos/: names a folder, not a picture\n", 0), 0u) << Err();
}

// A name is any bytes: in reports to a terminal its control characters are
// escaped, and --json keeps every byte apart.
TEST_F(DuskCommandTest, HostileNamesReachNoTerminalRaw) {
  const fs::path dir = scratch_.path();
  const std::string hostile = "\033[2J\033]0;owned\007.png";
  // back.lst in the current folder is the list variants reads when it is given neither names nor
  // --list, so the name gets in without passing through the shell.
  WriteWholeFile(dir / "back.lst", ToBytes(hostile + "\n"));
  EXPECT_EQ(Run("'" DUSK_TOOL "' variants -v"), 1);
  EXPECT_EQ(Err().find('\033'), std::string::npos) << Err();
  EXPECT_NE(Err().find("dusk: \\033[2J\\033]0;owned\\007.png: missing (nothing written)\n"),
            std::string::npos)
      << Err();
  // The shell's printf turns the octal escapes into real control bytes, so the command receives
  // the raw name. The expected output holds a backslash and digits in their place.
  EXPECT_EQ(Run("'" DUSK_TOOL "' info \"$(printf '\\033[2J\\033]0;owned\\007.png')\""), 1);
  EXPECT_EQ(Out(), "\\033[2J\\033]0;owned\\007.png: missing\n");
  EXPECT_EQ(Run("'" DUSK_TOOL "' info --json \"$(printf '\\377')\" \"$(printf '\\303\\277')\""), 1);
  EXPECT_NE(Out().find("\"file\": \"\\uDCFF\""), std::string::npos) << Out();
  EXPECT_NE(Out().find("\"file\": \"\xC3\xBF\""), std::string::npos) << Out();
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Under an address-space limit, a bitmap whose bytes the heap cannot hold
// and a JPEG whose pixels it cannot hold each show their kind and size and
// "no memory"; with the memory there, the JPEG (whose data covers only a
// small picture) is damaged, and neither is too large.
TEST_F(DuskCommandTest, InfoTellsLackOfMemoryWithTheKind) {
  // The address sanitizer and the thread sanitizer reserve far more address space than the limit
  // set below, so the tool could not start under it. This is why the test is compiled only without
  // them.
  const fs::path dir = scratch_.path();
  Bytes bmp = {'B', 'M'};
  const auto put = [&bmp](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // A row takes 8000 x 3 = 24000 bytes, already a multiple of 4, so there is no padding. With the
  // 54 header bytes the file has 192000054 bytes.
  constexpr std::uint32_t kSide = 8000, kBmpSize = 54 + kSide * 3 * kSide;
  // In file order: file size, reserved, offset of the pixels, size of the info header, width,
  // height, then planes and bits as 16-bit values. The six zeros fill the rest of the 40-byte
  // header, with 0 for uncompressed. The "BM", 24 + 4 + 24 bytes add up to the 54.
  put(kBmpSize, 4), put(0, 4), put(54, 4), put(40, 4), put(kSide, 4), put(kSide, 4);
  put(1, 2), put(24, 2);
  for (int i = 0; i < 6; ++i) put(0, 4);
  WriteWholeFile(dir / "big.bmp", bmp);
  // Growing the file adds zero bytes that take up no disk blocks where the file system supports
  // holes, so the 192 MB are not really written.
  fs::resize_file(dir / "big.bmp", kBmpSize);  // sparse
  Bytes jpeg = ReadWholeFile(fs::path(DUSK_SOURCE_DIR) / "examples" / "rocket.jpg");
  // Walks the JPEG segments from behind the two-byte start marker to the frame header, marker C0
  // to C2. A segment's big-endian length counts itself but not its marker, hence the extra 2 in
  // each step. The bound of 9 bytes keeps the height and width, at offsets 5 to 8, inside the
  // data.
  std::size_t sof = 2;
  while (sof + 9 < jpeg.size() && !(jpeg[sof + 1] >= 0xC0 && jpeg[sof + 1] <= 0xC2)) {
    sof += 2 + (std::size_t{jpeg[sof + 2]} << 8 | jpeg[sof + 3]);
  }
  ASSERT_LT(sof + 9, jpeg.size());
  // Height and width are big-endian, so 8000 = 0x1F40 is stored as 1F 40. The compressed data is
  // left alone and still covers 640 x 427.
  for (std::size_t at : {sof + 5, sof + 7}) {
    jpeg[at] = static_cast<std::uint8_t>(kSide >> 8);
    jpeg[at + 1] = static_cast<std::uint8_t>(kSide);
  }
  WriteWholeFile(dir / "big.jpg", jpeg);
  const std::string jpegLine =
      "big.jpg: jpeg, 8000 x 8000, no alpha, " + std::to_string(jpeg.size()) + " bytes, disk, ";

  // The limit is in KiB: 131072 is 128 MiB, too little for the 192 MB of the bitmap and for 64
  // million pixels even at three bytes each. It applies to the shell of this Run and its children,
  // so the next run has its full memory back.
  EXPECT_EQ(Run("ulimit -v 131072 && '" DUSK_TOOL "' info big.bmp big.jpg"), 1) << Err();
  EXPECT_EQ(Out(), "big.bmp: bmp (40-byte header, 24 bits, uncompressed), 8000 x 8000, no alpha, " +
                       std::to_string(kBmpSize) + " bytes, disk, does not load: no memory\n" +
                       jpegLine + "does not load: no memory\n");
  EXPECT_EQ(Run("'" DUSK_TOOL "' info big.jpg"), 1) << Err();
  EXPECT_EQ(Out(), jpegLine + "does not load: damaged\n");
}
#endif

// A report that does not reach standard output whole is a failure, as a
// full disk gives it.
TEST_F(DuskCommandTest, StandardOutputErrorsFailTheRun) {
  const fs::path dir = MakeBatchFolder("full");
  const struct {
    const char* program;
    const char* args;
  } commands[] = {
      {DUSK_TOOL, "info --json rocket.jpg"}, {DUSK_TOOL, "info rocket.jpg"},
      {DUSK_TOOL, "list pack.dat"},          {DUSK_TOOL, "--version"},
      {DUSK_TOOL, "variants --help"},        {DUSK_PACK_TOOL, "list pack.dat"},
  };
  for (const auto& c : commands) {
    std::string command = "'";
    command.append(c.program).append("' ").append(c.args);
    SCOPED_TRACE(command);
    // The plain run comes first, to show that the command succeeds here. The status 1 of the
    // second run can then only come from the output.
    EXPECT_EQ(Run(command, dir), 0);
    // Every write to /dev/full fails as if the disk were full. The braces are needed because Run
    // appends its own redirection of stdout, which would otherwise come later on the same command
    // and win over /dev/full.
    EXPECT_EQ(Run("{ " + command + " >/dev/full; }", dir), 1);
    const std::string name = fs::path(c.program).filename().string();
    EXPECT_EQ(Err().rfind(name + ": standard output: ", 0), 0u) << Err();
  }
}

// A name the run skips as its own output does not take the reason of the
// next name's failure, and a missing name is called missing.
TEST_F(DuskCommandTest, EachFailureKeepsItsOwnName) {
  const fs::path dir = scratch_.path();
  // The bitmap under this name is a real picture that would load, so it is the suffix of the name
  // that gets it skipped, not a failure. The status 1 comes from a.png alone.
  fs::copy_file(fs::path(DUSK_SOURCE_DIR) / "examples" / "rgb24.bmp", dir / "a_\xE6\x98\xBC.bmp");
  WriteWholeFile(dir / "back.lst", ToBytes("a_\xE6\x98\xBC.bmp\na.png\n"));
  EXPECT_EQ(Run("'" DUSK_TOOL "' variants"), 1);
  EXPECT_EQ(Err().rfind("dusk: a_\xE6\x98\xBC.bmp: skipped: a variant this command writes\n"
                        "dusk: a.png: missing (nothing written)\n",
                        0),
            0u)
      << Err();
}

// What a user may type that used to destroy good files: every file there
// before keeps its bytes, and what is written is what it should be.
TEST_F(DuskCommandTest, NoGoodFileIsLost) {
  const fs::path dir = scratch_.path();
  fs::create_directories(dir / "photos");
  for (const char* name : {"rocket.jpg", "chelsea.png", "ball.png", "pal8.bmp"}) {
    fs::copy_file(fs::path(DUSK_SOURCE_DIR) / "examples" / name, dir / "photos" / name);
  }
  fs::create_directories(dir / "work");
  fs::create_directories(dir / "hidden");
  // hidden/ holds the same bytes under the same names as photos/, so variants made from it must
  // equal those already lying in photos/. That is how the cases with an output folder get their
  // expected content.
  fs::copy_file(dir / "photos" / "ball.png", dir / "hidden" / "ball.png");
  fs::copy_file(dir / "photos" / "rocket.jpg", dir / "hidden" / "rocket.jpg");
  ASSERT_EQ(Run("'" DUSK_TOOL "' variants -q photos/rocket.jpg photos/chelsea.png photos/ball.png "
                "photos/pal8.bmp"),
            0);
  const std::string day = "_\xE6\x98\xBC.bmp";
  const std::string abs = dir.string();

  // Many of the commands aim at existing outputs. photos/rocket.jpeg, for one, does not exist but
  // shares the stem of rocket.jpg, so writing black variants for it would replace good ones.
  const struct {
    const char* what;
    // A command starting with "variants" gets the tool's path put in front. The others begin with
    // cd, echo or bash and name the tool themselves where they need it.
    std::string command;  // run in dir
    int status;
    std::string message;  // the start of a line of stderr
    // New files, each with the bytes of an output already there.
    std::vector<std::pair<std::string, std::string>> made;
    bool otherBall = false;  // photos/ball.bmp: another picture, writing ball.png's outputs
  } cases[] = {
      {"a misspelt name",
       "variants photos/rocket.jpeg",
       1,
       "dusk: photos/rocket.jpeg: missing (nothing written)",
       {}},
      {"another extension",
       "variants photos/chelsea.jpg",
       1,
       "dusk: photos/chelsea.jpg: missing (nothing written)",
       {}},
      {"a dash with nothing on stdin", "variants - </dev/null", 0, "dusk: 0 pictures", {}},
      {"a glob with ./",
       "cd photos && '" DUSK_TOOL "' variants ./*.png ./*.jpg",
       0,
       "dusk: 3 pictures, 0 failed",
       {}},
      {"names above the current folder into DIR",
       "cd work && '" DUSK_TOOL "' variants -o o8 ../photos/chelsea.png ../photos/rocket.jpg",
       0,
       "dusk: 2 pictures",
       {{"work/o8/chelsea" + day, "photos/chelsea" + day},
        {"work/o8/rocket" + day, "photos/rocket" + day}}},
      {"a subfolder into DIR",
       "variants -o out hidden/*",
       0,
       "dusk: 2 pictures",
       {{"out/ball" + day, "photos/ball" + day}, {"out/rocket" + day, "photos/rocket" + day}}},
      {"a subfolder kept below DIR",
       "variants -o kept --keep-folders hidden/*",
       0,
       "dusk: 2 pictures",
       {{"kept/hidden/ball" + day, "photos/ball" + day},
        {"kept/hidden/rocket" + day, "photos/rocket" + day}}},
      {"an absolute name into DIR",
       "variants -o o7 '" + abs + "/photos/pal8.bmp'",
       0,
       "dusk: 1 picture,",
       {{"o7/pal8" + day, "photos/pal8" + day}}},
      {"an absolute name kept below DIR",
       "variants -o o6 --keep-folders '" + abs + "/photos/pal8.bmp'",
       0,
       "dusk: 1 picture,",
       {{"o6" + abs + "/photos/pal8" + day, "photos/pal8" + day}}},
      {"a second run over the outputs",
       "variants photos/*",
       0,
       "dusk: 4 pictures, 0 failed, 12 skipped",
       {}},
      {"two inputs for one output",
       "variants photos/ball.png photos/chelsea.png photos/ball.bmp",
       1,
       "dusk: photos/ball.png and photos/ball.bmp would write the same files (photos/ball" + day,
       {},
       true},
      {"one input given twice, spelt two ways",
       "variants photos/ball.png ./photos//ball.png",
       0,
       "dusk: 2 pictures",
       {}},
      {"outputs kept",
       "variants --no-clobber photos/ball.bmp",
       0,
       "dusk: 1 picture, 0 failed, 1 kept",
       {},
       true},
      {"a list on stdin",
       "echo photos/ball.png | '" DUSK_TOOL "' variants --list -",
       0,
       "dusk: 1 picture,",
       {}},
      {"a list as /dev/stdin",
       "echo photos/ball.png | '" DUSK_TOOL "' variants --list /dev/stdin",
       0,
       "dusk: 1 picture,",
       {}},
      {"a list from a process",
       "bash -c \"'" DUSK_TOOL "' variants --list <(echo photos/ball.png)\"",
       0,
       "dusk: 1 picture,",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Copied in before the folder is recorded, so the extra picture is part of what must stay
    // unchanged. It shares the stem of ball.png and would write the same three names with other
    // pixels.
    if (c.otherBall) fs::copy_file(dir / "photos" / "pal8.bmp", dir / "photos" / "ball.bmp");
    const auto before = FilesBelow(dir / "photos");
    const std::string command =
        c.command.rfind("variants", 0) == 0 ? "'" DUSK_TOOL "' " + c.command : c.command;
    EXPECT_EQ(Run(command), c.status) << Err();
    const std::string err = Err();
    const std::size_t at = err.find(c.message);
    // The message has to start a line, either the first one or one right after a line break; the
    // same words in the middle of a line do not count.
    EXPECT_TRUE(at != std::string::npos && (at == 0 || err[at - 1] == '\n')) << err;
    // The contents are compared, not the times, so a run may rewrite an output as long as the
    // bytes come out the same.
    EXPECT_EQ(FilesBelow(dir / "photos"), before);
    // remove only returns false when the file is not there, so cases without the extra picture
    // need no check.
    fs::remove(dir / "photos" / "ball.bmp");
    for (const auto& [made, like] : c.made) {
      EXPECT_EQ(ReadWholeFile(dir / made), ReadWholeFile(dir / like)) << made;
    }
    for (const char* folder : {"work/o8", "out", "kept", "o7", "o6"}) {
      if (!fs::exists(dir / folder)) continue;
      for (const auto& [name, bytes] : FilesBelow(dir / folder)) {
        // made lists just the day file of each picture, so a file found here is matched by its
        // folder: "work/o8/chelsea..." starts with "work/o8". A folder that no entry of this case
        // lies in must not hold any file.
        const auto expected = std::find_if(c.made.begin(), c.made.end(), [&](const auto& m) {
          return m.first.rfind(folder, 0) == 0;
        });
        EXPECT_NE(expected, c.made.end()) << folder << "/" << name;
      }
      // Removed so that the next case does not find this one's folders and take them for its own.
      fs::remove_all(dir / folder);
    }
  }
}

// Names from standard input: whitespace-separated by default, as lists are,
// one per line with --lines, NUL-separated with -0. Standard input and a
// list on a pipe are read more than once, from a copy.
TEST_F(DuskCommandTest, NamesFromStandardInput) {
  const fs::path dir = scratch_.path();
  const Bytes png = platform::testing::EncodePng(RgbaOf(kTranslucent), 2, 2);
  for (const char* name : {"my photo.png", "b.png", "c d.png"}) WriteWholeFile(dir / name, png);
  const std::string dusk = "'" DUSK_TOOL "' variants";
  const std::string day = "_\xE6\x98\xBC.bmp";
  // All three pictures have the same bytes, so the day variant of b.png serves as the expected
  // content for every name in the table.
  ASSERT_EQ(Run(dusk + " b.png"), 0);
  const Bytes reference = ReadWholeFile(dir / ("b" + day));
  const struct {
    // C++ leaves \\n and \\0 as escapes for printf, which turns them into a line break and a NUL
    // byte. As it is a format, a percent sign in it would have to be doubled.
    const char* input;  // printf's format
    const char* options;
    int status;
    // The names expected to be written. For "b.png" with "B.gif" the list is empty: outputs that
    // differ only in case count as the same files, and the refusal comes before b.png is written,
    // though B.gif does not even exist. With --lines a carriage return before the line break and
    // empty lines are dropped, and a last line needs no line break.
    std::vector<std::string> written;  // stems
  } cases[] = {
      {"b.png\\n  b.png\\t", "-", 0, {"b"}},
      {"my photo.png\\nb.png\\n", "-", 1, {"b"}},  // "my" and "photo.png" are missing
      {"my photo.png\\r\\nb.png\\n\\nc d.png", "--lines -", 0, {"my photo", "b", "c d"}},
      {"my photo.png\\nb.png\\n", "--lines --list -", 0, {"my photo", "b"}},
      {"my photo.png\\0c d.png\\0", "-0 -", 0, {"my photo", "c d"}},
      {"c d.png\\0", "b.png -0 -", 0, {"b", "c d"}},
      // Read twice, from a copy: two inputs of one output are still refused.
      {"b.png\\nB.gif\\n", "--list -", 1, {}},
      {"c d.png\\0b.png\\0", "b.gif -0 -", 1, {}},
      // A list that cannot be read twice (a pipe) is copied too.
      {"b.png\\nmy photo.png\\n", "--lines --list fifo", 0, {"b", "my photo"}},
      {"b.png\\nb.gif\\n", "--list fifo", 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " " + c.options);
    for (const auto& [name, bytes] : Outputs(dir)) fs::remove(dir / name);
    const std::string printf = "printf '" + std::string(c.input) + "'";
    // Opening a named pipe for writing waits for a reader, so printf has to run in the background
    // or the command would never start. The pipe is made anew for each case, and its bytes can be
    // read only once.
    const std::string command = std::string(c.options).ends_with(" fifo")
                                    ? "rm -f fifo && mkfifo fifo && { " + printf + " >fifo & } && "
                                    : printf + " | ";
    EXPECT_EQ(Run(command + dusk + " -q " + c.options), c.status) << Err();
    std::map<std::string, Bytes> made;
    for (const auto& [name, bytes] : Outputs(dir)) {
      // Only the day variants are kept, because there is one reference per name.
      if (name.find(day) != std::string::npos) made[name] = bytes;
    }
    std::map<std::string, Bytes> expected;
    for (const std::string& stem : c.written) expected[stem + day] = reference;
    EXPECT_EQ(made, expected);
  }
}

// Ctrl-C stops handing out names: those in flight finish, no temporary file
// stays, and the status is 130.
TEST_F(DuskCommandTest, InterruptEndsTheRunCleanly) {
  const fs::path dir = scratch_.path();
  fs::copy_file(fs::path(DUSK_SOURCE_DIR) / "examples" / "rocket.jpg", dir / "a.jpg");
  std::string list;
  // 5000 names keep the two workers busy long enough for the signal to arrive in the middle of the
  // run. They all name one picture, so only three output files come of it.
  for (int i = 0; i < 5000; ++i) list += "a.jpg\n";
  WriteWholeFile(dir / "back.lst", ToBytes(list));
  // The child is started without the shell that Run uses, because the signal has to go to the pid
  // of the command itself.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // An ignored signal stays ignored across exec. If the test was itself started with SIGINT
    // ignored, as shells do for background jobs, the command would inherit that.
    signal(SIGINT, SIG_DFL);
    const int err = open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit ends the child without running exit handlers or flushing the buffers copied from the
    // test process. The statuses 99 for a failed set-up and 98 for a failed exec differ from the
    // 130 expected below, so a failed check tells what went wrong.
    if (chdir(dir.c_str()) != 0 || err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(99);
    execl(DUSK_TOOL, DUSK_TOOL, "variants", "-j", "2", static_cast<char*>(nullptr));
    _exit(98);
  }
  // Once the first outputs are there, the run is under way.
  const fs::path night = dir / "a_\xE5\xA4\x9C.bmp";
  // Waits at most 2000 x 5 ms = 10 seconds, so a command that never writes fails the assertion
  // below and does not hang the test.
  for (int i = 0; i < 2000 && !fs::exists(night); ++i) usleep(5000);
  ASSERT_TRUE(fs::exists(night));
  kill(child, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The command has to end by an exit of its own, with 128 + 2 = 130. If it were simply killed by
  // SIGINT, there would be no exit status and no report.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_NE(Err().find("dusk: interrupted: "), std::string::npos) << Err();
  EXPECT_EQ(Err().find("5000 of 5000"), std::string::npos) << Err();
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // Every file of the folder is listed, so a temporary file left behind shows up as an extra name.
  // The order is by unsigned bytes: "." comes before "_", and the E5 names before the E6 one.
  // There is no stdout.txt because Run was not used.
  EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "a_\xE5\xA4\x95.bmp", "a_\xE5\xA4\x9C.bmp",
                                             "a_\xE6\x98\xBC.bmp", "back.lst", "stderr.txt"}));
}

// Run sends stderr to a file, so the first run must show no carriage return. For the others
// script(1) provides a terminal; it returns the command's status because of -e.
TEST_F(DuskCommandTest, ProgressOnlyOnATerminal) {
  WriteWholeFile(scratch_.path() / "a.png",
                 platform::testing::EncodePng(RgbaOf(kTranslucent), 2, 2));
  EXPECT_EQ(Run("'" DUSK_TOOL "' variants a.png a.png"), 0);
  EXPECT_EQ(Err().find('\r'), std::string::npos);
  if (std::system("command -v script >/dev/null") != 0)
    GTEST_SKIP() << "no script(1) for a terminal";
  EXPECT_EQ(Run("script -qec \"'" DUSK_TOOL "' variants a.png a.png\" /dev/null"), 0);
  // On the terminal both streams of the command come together and script writes them to its own
  // stdout, so the progress line is found in Out and not in Err.
  EXPECT_NE(Out().find("\rdusk: 2/2 pictures, "), std::string::npos) << Out();
  EXPECT_NE(Out().find(" s left"), std::string::npos);
  EXPECT_EQ(Run("script -qec \"'" DUSK_TOOL "' variants -q a.png\" /dev/null"), 0);
  EXPECT_EQ(Out(), "");
  // On 30 columns the line is cut to 29, so a carriage return always reaches its start.
  EXPECT_EQ(Run("script -qec \"stty cols 30; '" DUSK_TOOL "' variants -v a.png a.png\" /dev/null"),
            0);
  const std::string out = Out();
  EXPECT_NE(out.find("\rdusk: 2/2 pictures"), std::string::npos) << out;
  EXPECT_NE(out.find("dusk: a.png: written\r\n"), std::string::npos) << out;
  std::size_t run = 0;
  // Counts the characters since the last carriage return or line break, which is how far the
  // cursor has moved along the line. The text is cut before the closing summary, which is not held
  // to the width; the progress line reads "2/2 pictures" and so does not end the search early.
  for (const char c : out.substr(0, out.find("dusk: 2 pictures"))) {
    run = c == '\r' || c == '\n' ? 0 : run + 1;
    EXPECT_LE(run, 29u) << out;
  }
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
    // Index i maps to column i % 2 and row i / 2, so 0 to 3 are the pixels (0,0), (1,0), (0,1) and
    // (1,1).
    EXPECT_EQ(raw.GetImpl()->GetPixel(i % 2, i / 2), kTranslucent[i]);
    EXPECT_EQ(packed.GetImpl()->GetPixel(i % 2, i / 2), kTranslucent[i]);
  }
  // Equal pixels alone would not show that --compress did anything; the files must also differ.
  EXPECT_NE(ReadWholeFile(dir / "a.kbi"), ReadWholeFile(dir / "packed.kbi"));

  // A bitmap is what Load and Save give: the picture over black.
  ASSERT_EQ(Run("'" DUSK_TOOL "' convert in.png out.bmp"), 0);
  Surface loaded;
  ASSERT_EQ(loaded.Load((dir / "in.png").string()), 0);
  ASSERT_EQ(loaded.Save((dir / "saved.bmp").string()), 0);
  EXPECT_EQ(ReadWholeFile(dir / "out.bmp"), ReadWholeFile(dir / "saved.bmp"));

  // A lossless WebP gives every pixel back; a lossy one is the default.
  if (platform::HasWebpEncoder()) {
    ASSERT_EQ(Run("'" DUSK_TOOL "' convert in.png exact.webp --lossless"), 0);
    ASSERT_EQ(Run("'" DUSK_TOOL "' convert --quality 40 in.png small.webp"), 0);
    Surface webp;
    ASSERT_EQ(webp.LoadWithAlpha((dir / "exact.webp").string()), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(webp.GetImpl()->GetPixel(i % 2, i / 2), kTranslucent[i]);
    EXPECT_EQ(ProbePicture((dir / "exact.webp").string()).form, "lossless");
    EXPECT_EQ(ProbePicture((dir / "small.webp").string()).form, "lossy");
  } else {
    // The extension is known but this build cannot write it, which gives status 1. An extension
    // that is not offered at all, like gif below, is a wrong command line and gives 2.
    EXPECT_EQ(Run("'" DUSK_TOOL "' convert in.png x.webp"), 1);
    EXPECT_EQ(Err(), "dusk: x.webp: this build writes no WebP files\n");
  }

  // Status 1 stands for what the files turn out to be (an output that exists, an input or folder
  // that does not), status 2 for a command line that is wrong in itself.
  const struct {
    const char* args;
    int status;
    const char* message;
  } refusals[] = {
      {"in.png out.bmp", 1, "dusk: out.bmp: exists (-f overwrites it)\n"},
      {"in.png out.gif", 2, "dusk: out.gif: give OUT the extension kbi, bmp, png or webp\n"},
      {"in.png x.png --compress", 2, "dusk: --compress is for kbi files\n"},
      {"in.png x.png --lossless", 2, "dusk: --lossless and --quality are for webp files\n"},
      {"in.png x.kbi --quality 50", 2, "dusk: --lossless and --quality are for webp files\n"},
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
  // The picture is 64 x 64 x 4 = 16384 bytes of pixels, far above a limit of one block, whether
  // the shell counts 512 or 1024 bytes to a block.
  WriteWholeFile(dir / "big.png", platform::testing::EncodePng(Bytes(64 * 64 * 4, 0x80), 64, 64));
  // A write past the limit normally kills the process with SIGXFSZ. With the signal ignored, which
  // exec passes on, the write returns an error that the command can report. The parentheses keep
  // the limit and the trap to this subshell.
  EXPECT_EQ(Run("(trap '' XFSZ; ulimit -f 1; exec '" DUSK_TOOL "' convert big.png big.kbi)"), 1);
  EXPECT_EQ(Err(), "dusk: big.kbi: writing failed (disk full?)\n");
  // The part that was written before the error must be gone again, so no damaged file is left
  // under the wanted name.
  EXPECT_FALSE(fs::exists(dir / "big.kbi"));
}

// --kinds lists each kind of the table once, what the build does with it
// beside it; it takes no file, and info without it needs one.
TEST_F(DuskCommandTest, InfoListsTheKindsTheBuildReadsAndWrites) {
  const fs::path dir = MakeBatchFolder("info-kinds");
  ASSERT_EQ(Run("'" DUSK_TOOL "' info --kinds", dir), 0);
  const std::string text = Out();
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "bmp               reads, writes\n");
  EXPECT_NE(text.find("\nkbi (compressed)  reads, writes\n"), std::string::npos);
  EXPECT_NE(text.find("\nplug-in           reads"), std::string::npos);
  // One line for each entry of the library's table, so a kind that is listed twice or left out
  // changes the count.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
            static_cast<std::ptrdiff_t>(PictureKindAbilities().size()));
  ASSERT_EQ(Run("'" DUSK_TOOL "' info --kinds --json", dir), 0);
  EXPECT_EQ(
      Out().rfind("[\n  {\"kind\": \"bmp\", \"form\": null, \"reads\": true, \"writes\": true}", 0),
      0u);
  EXPECT_NE(Out().find("{\"kind\": \"kbi\", \"form\": \"raw\", \"reads\": true, \"writes\": true}"),
            std::string::npos);
  EXPECT_EQ(Run("'" DUSK_TOOL "' info", dir), 2);
  EXPECT_EQ(Err().rfind("dusk: FILE is required\n", 0), 0u);
  EXPECT_EQ(Run("'" DUSK_TOOL "' info --kinds rgb24.bmp", dir), 2);
  EXPECT_EQ(Err().rfind("dusk: FILE excludes --kinds\n", 0), 0u);
}

// The same folder is described twice, first as text for files that load, then as JSON for a mix
// that includes a damaged file, a missing one and one that is no picture.
TEST_F(DuskCommandTest, InfoOnEveryKind) {
  const fs::path dir = MakeBatchFolder("info");
  const Bytes png = ReadWholeFile(dir / "chelsea.png");
  // 100 bytes still hold the PNG header, so the report can name the kind and the size of 451 x 300
  // although the picture does not load.
  WriteWholeFile(dir / "cut.png", Bytes(png.begin(), png.begin() + 100));
  // A binary PPM for the plug-in, long enough to be offered to one.
  Bytes ppm = ToBytes("P6\n32 32\n255\n");
  // The header is 13 bytes and the pixels are 32 x 32 x 3 = 3072, which gives the 3085 bytes
  // expected in both reports.
  ppm.resize(ppm.size() + 32 * 32 * 3, 7);
  WriteWholeFile(dir / "sky.ppm", ppm);
  fs::create_directories(dir / "spi");
  // The plug-in is found in the folder spi/ below the folder the command runs in, so it has to be
  // there before the first run.
  fs::copy_file(DUSK_PPM_PLUGIN, dir / "spi" / "ifppm.spi");
  EXPECT_EQ(Run("'" DUSK_TOOL "' info rgb24.bmp rocket.jpg chelsea.png no_time_for_that_tiny.gif "
                "raw.kbi packed.kbi pack/inner.bmp sky.ppm",
                dir),
            0);
  // Sizes that follow from the format are written out: raw.kbi is 451 x 300 x 4 bytes and a
  // 24-byte header, 541224 in all. The size of packed.kbi depends on the compression, so it is
  // read from the file.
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
  // One schema for every kind: every key, null where unknown.
  EXPECT_EQ(Run("'" DUSK_TOOL "' info --json cut.png gone.bmp packed.kbi pack/inner.bmp sky.ppm "
                "rocket.jpg back.lst",
                dir),
            1);
  const std::string keys =
      "\"file\": \"%s\", \"found\": %s, \"archive\": %s, \"kind\": %s, "
      "\"form\": %s, \"width\": %s, \"height\": %s, \"alpha\": %s, "
      "\"bytes\": %s, \"scrambled\": %s, \"loads\": %s, \"reason\": %s";
  // Fills the twelve places from left to right by replacing the first one still open, so the
  // values have to come in the order of the keys and must not contain %s themselves. Strings bring
  // their own quotes, except the file name, so that null, numbers and true or false stay bare.
  const auto object = [&](std::vector<std::string> values) {
    std::string line = keys;
    for (const std::string& v : values) line.replace(line.find("%s"), 2, v);
    return "{" + line + "}";
  };
  const std::string packed = std::to_string(fs::file_size(dir / "packed.kbi"));
  const std::string lst = std::to_string(fs::file_size(dir / "back.lst"));
  EXPECT_EQ(Out(),
            "[\n  " +
                object({"cut.png", "\"disk\"", "null", "\"png\"", "\"8-bit RGB\"", "451", "300",
                        "false", "100", "false", "false", "\"damaged\""}) +
                ",\n  " +
                object({"gone.bmp", "null", "null", "null", "null", "null", "null", "null", "null",
                        "null", "false", "\"missing\""}) +
                ",\n  " +
                object({"packed.kbi", "\"disk\"", "null", "\"kbi\"", "\"compressed\"", "451", "300",
                        "true", packed, "false", "true", "null"}) +
                ",\n  " +
                object({"pack/inner.bmp", "\"archive\"", "\"" + (dir / "pack.dat").string() + "\"",
                        "\"bmp\"", "\"40-byte header, 8 bits, uncompressed\"", "127", "64", "false",
                        "9254", "false", "true", "null"}) +
                ",\n  " +
                object({"sky.ppm", "\"disk\"", "null", "\"plug-in\"", "null", "32", "32", "false",
                        "3085", "false", "true", "null"}) +
                ",\n  " +
                object({"rocket.jpg", "\"disk\"", "null", "\"jpeg\"", "null", "640", "427", "false",
                        "112525", "false", "true", "null"}) +
                ",\n  " +
                object({"back.lst", "\"disk\"", "null", "\"unknown\"", "null", "null", "null",
                        "null", lst, "false", "false", "\"not a picture\""}) +
                "\n]\n");
}

TEST_F(DuskCommandTest, CommandLineConventions) {
  for (const char* sub :
       {"variants", "convert", "info", "pack", "list", "extract", "scramble", "restore"}) {
    SCOPED_TRACE(sub);
    EXPECT_EQ(Run("'" DUSK_TOOL "' " + std::string(sub) + " --help"), 0);
    EXPECT_EQ(Out().rfind("", 0), 0u);
    EXPECT_NE(Out().find("usage: dusk " + std::string(sub)), std::string::npos) << Out();
    EXPECT_EQ(Err(), "");
    // The exit statuses once, and every operand and option described.
    const std::string help = Out();
    const std::size_t exits = help.find("Exit status: ");
    EXPECT_NE(exits, std::string::npos);
    EXPECT_EQ(help.find("Exit status: ", exits + 1), std::string::npos) << help;
    std::size_t line = 0;
    for (std::size_t end; (end = help.find('\n', line)) != std::string::npos; line = end + 1) {
      const std::string text = help.substr(line, end - line);
      // Lines indented by two blanks describe an operand or an option. There must be text at
      // column 28 or beyond, where the descriptions stand; a line that ends before that has none
      // and fails.
      if (text.rfind("  ", 0) == 0) {
        EXPECT_NE(text.find_first_not_of(' ', 28), std::string::npos) << text;
      }
    }
  }
  EXPECT_EQ(Run("'" DUSK_TOOL "' variants --help"), 0);
  EXPECT_NE(Out().find("failures are still named"), std::string::npos) << Out();
  EXPECT_EQ(Run("'" DUSK_TOOL "' --version"), 0);
  EXPECT_EQ(Out(), "dusk " + std::string(Version()) + "\n");
  EXPECT_EQ(Run("'" DUSK_TOOL "' --help"), 0);
  EXPECT_NE(Out().find("variants"), std::string::npos);

  // a.png does not exist in the scratch folder, which would give status 1. The status 2 therefore
  // shows that the command line is refused before any name is looked at. Messages are compared as
  // prefixes, since some go on after the part given here.
  const struct {
    const char* args;
    const char* message;
  } usage[] = {
      {"", "dusk: A subcommand is required"},
      {"frobnicate", "dusk: unknown command: frobnicate"},
      {"info --frob x.png", "dusk: The following argument was not expected: --frob"},
      {"variants -j", "dusk: --jobs: 1 required N missing"},
      {"variants --keep-folders a.png", "dusk: --keep-folders needs -o DIR\n"},
      {"variants -o '' a.png", "dusk: -o: give a folder\n"},
      {"variants - a.png -", "dusk: - (standard input) given more than once\n"},
      {"variants -q -v a.png", "dusk: --quiet excludes --verbose"},
      {"variants -0 --lines -", "dusk: --lines excludes --null"},
      {"variants --shard 4/4", "dusk: --shard takes K/N with 0 <= K < N, not '4/4'\n"},
      {"variants --shard '' a.png", "dusk: --shard takes K/N with 0 <= K < N, not ''\n"},
      {"variants --shard /4 a.png", "dusk: --shard takes K/N with 0 <= K < N, not '/4'\n"},
      {"variants --list back.lst a.png", "dusk: give names or --list, not both"},
      {"variants --canvas 0x480 a.png", "dusk: --canvas: expected WIDTHxHEIGHT or fit"},
      {"variants --canvas big a.png", "dusk: --canvas: expected WIDTHxHEIGHT or fit"},
      {"variants --place middle a.png",
       "dusk: --place: expected top-left or center, not 'middle'\n"},
      {"variants --variant w=1,2 a.png", "dusk: --variant: expected NAME=R,G,B[,SATURATION]"},
      {"variants --variant w=1,2,3,1.5 a.png", "dusk: --variant: expected NAME=R,G,B"},
      {"variants --variant a=1,2,3 --variant A=4,5,6 a.png",
       "dusk: --variant: two variants named 'A'\n"},
      {"variants --format gif a.png",
       "dusk: --format: expected bmp, png, kbi or webp, not 'gif'\n"},
      {"variants --webp-quality 50 a.png", "dusk: --webp-quality needs --format webp\n"},
      {"variants --png-level 3 a.png", "dusk: --png-level needs --format png\n"},
      {"variants --format png --png-level 10 a.png",
       "dusk: --png-level: expected a whole number from 0 to 9, not '10'\n"},
      {"variants --suffix-template '{stem}.{ext}' a.png", "dusk: --suffix-template: expected"},
      {"variants --ascii-names --variant a=1,2,3 a.png",
       "dusk: --ascii-names names the default variants; --variant gives its own names\n"},
      {"convert a.png", "dusk: OUT is required"},
  };
  for (const auto& u : usage) {
    SCOPED_TRACE(u.args);
    EXPECT_EQ(Run("'" DUSK_TOOL "' " + std::string(u.args)), 2);
    EXPECT_EQ(Err().rfind(u.message, 0), 0u) << Err();
  }
  // DUSK_JOBS stands in for -j, and -j overrides it.
  EXPECT_EQ(Run("DUSK_JOBS=lots '" DUSK_TOOL "' variants a.png"), 2);
  EXPECT_EQ(Err().rfind("dusk: DUSK_JOBS: must be a whole number from 1 to ", 0), 0u) << Err();
  EXPECT_NE(Err().find(", not 'lots'\n"), std::string::npos) << Err();
  // The unusable DUSK_JOBS causes no complaint once -j is given. The run gets as far as the name
  // and fails only because that is missing.
  EXPECT_EQ(Run("DUSK_JOBS=lots '" DUSK_TOOL "' variants -j 2 -q a.png"), 1);
  EXPECT_EQ(Err(), "dusk: a.png: missing (nothing written)\n");

  // After "--" a name that looks like an option is a name.
  WriteWholeFile(scratch_.path() / "-dash.png",
                 platform::testing::EncodePng(RgbaOf(kTranslucent), 2, 2));
  EXPECT_EQ(Run("'" DUSK_TOOL "' info -- -dash.png"), 0);
  EXPECT_EQ(Out().rfind("-dash.png: png", 0), 0u);
  EXPECT_EQ(Run("'" DUSK_TOOL "' variants -q -- -dash.png"), 0);
  EXPECT_TRUE(fs::exists(scratch_.path() / "-dash_\xE6\x98\xBC.bmp"));
}

// -j and DUSK_JOBS take up to four workers a processor the process may
// use, and at least 16: on one processor (taskset), 16 runs and 17 is
// refused with the bound in the message.
TEST_F(DuskCommandTest, JobsAreBoundByTheProcessors) {
  const std::vector<int> cpus = AllowedProcessors();
  // Builds the start of a command line bound to the first count processors this process may use.
  // The count must not exceed the size of cpus, which is why the runs on five come after the check
  // for that many.
  const auto on = [&](std::size_t count) {
    std::string list;
    for (std::size_t i = 0; i < count; ++i) list += (i ? "," : "") + std::to_string(cpus[i]);
    return "taskset -c " + list + " '" DUSK_TOOL "' variants -q ";
  };
  const std::string oneBound = " (4 per processor this process may use, at least 16), not '";
  const struct {
    const char* args;
    int status;
    const char* message;  // after "dusk: "; "" for a run
  } cases[] = {
      {"-j 0 a.png", 2, "-j: must be a whole number from 1 to 16"},
      {"-j 17 a.png", 2, "-j: must be a whole number from 1 to 16"},
      {"-j 4x a.png", 2, "-j: must be a whole number from 1 to 16"},
      {"-j 99999999999 a.png", 2, "-j: must be a whole number from 1 to 16"},
      {"-j 16 a.png", 1, ""},
      {"-j 1 a.png", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Run(on(1) + c.args), c.status);
    // A job count that is accepted shows by the run reaching a.png and finding it missing, so
    // status 1 stands for success here.
    if (*c.message == '\0') {
      EXPECT_EQ(Err(), "dusk: a.png: missing (nothing written)\n");
    } else {
      // The value is the text from position 3 to the next blank: in "-j 17 a.png" the blank is at
      // 5, which gives two characters, "17".
      const std::string value = std::string(c.args).substr(3, std::string(c.args).find(' ', 3) - 3);
      EXPECT_EQ(Err(), "dusk: " + std::string(c.message) + oneBound + value + "'\n");
    }
  }
  EXPECT_EQ(Run("DUSK_JOBS=17 " + on(1) + "a.png"), 2);
  EXPECT_EQ(Err(), "dusk: DUSK_JOBS: must be a whole number from 1 to 16" + oneBound + "17'\n");
  // Past four processors the bound grows with them.
  if (cpus.size() < 5) GTEST_SKIP() << "fewer than 5 processors";
  EXPECT_EQ(Run(on(5) + "-j 20 a.png"), 1);
  EXPECT_EQ(Run(on(5) + "-j 21 a.png"), 2);
  EXPECT_EQ(Err(), "dusk: -j: must be a whole number from 1 to 20" + oneBound + "21'\n");
}

TEST_F(DuskCommandTest, ArchiveCommandsAndTheDuskPackAlias) {
  const fs::path dir = scratch_.path();
  WriteWholeFile(dir / "bg" / "a.txt", Bytes(5000, 'a'));
  // An option after the operand is an option, for dusk and for dusk-pack alike.
  for (const char* tool : {DUSK_TOOL, DUSK_PACK_TOOL}) {
    SCOPED_TRACE(tool);
    // The archive of the previous tool is removed, so the one listed below was made by the tool
    // under test.
    fs::remove(dir / "bg.dat");
    EXPECT_EQ(Run("'" + std::string(tool) + "' pack bg --extended"), 0);
    // If the option were taken as a second operand, a file of this name could appear.
    EXPECT_FALSE(fs::exists(dir / "--extended"));
    EXPECT_EQ(Run("'" + std::string(tool) + "' list bg.dat"), 0);
    EXPECT_EQ(Out().rfind("extended", 0), 0u) << Out();
    // 5000 equal letters fit into less than 1000 bytes only if the extended form compresses them.
    EXPECT_LT(fs::file_size(dir / "bg.dat"), 1000u);
  }
  fs::create_directories(dir / "bg" / "sub");
  // The subfolder is left out with a notice but does not fail the run, and the bg.dat from the
  // loop above is replaced without asking.
  EXPECT_EQ(Run("'" DUSK_TOOL "' pack bg"), 0);
  EXPECT_EQ(Err(), "dusk: skipping bg/sub: not a regular file\n");
  EXPECT_EQ(Run("'" DUSK_TOOL "' extract bg.dat copy"), 0);
  EXPECT_EQ(ReadWholeFile(dir / "copy" / "a.txt"), Bytes(5000, 'a'));
  // Scrambling and restoring must give back the original bytes, so the two are tested as a pair.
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

// The manual page renders without a warning and has a section per
// subcommand; the completion script loads and completes; both are installed.
TEST_F(DuskCommandTest, ManualPageAndCompletion) {
  const std::string page = DUSK_SOURCE_DIR "/tools/dusk/dusk.1";
  const std::string script = DUSK_SOURCE_DIR "/tools/dusk/completion.bash";
  if (std::system("command -v man >/dev/null") != 0) GTEST_SKIP() << "no man(1)";
  // Locale and width are fixed so that the page does not depend on the user's settings. --warnings
  // makes the formatter report problems on stderr, which therefore has to be empty.
  EXPECT_EQ(Run("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l '" + page + "'"), 0);
  EXPECT_EQ(Err(), "");
  for (const char* section : {"\nVARIANTS\n", "\nCONVERT\n", "\nINFO\n", "\nPACK\n", "\nLIST\n",
                              "\nEXTRACT\n", "\nSCRAMBLE AND RESTORE\n", "\nEXIT STATUS\n"}) {
    EXPECT_NE(Out().find(section), std::string::npos) << section;
  }

  // With -n bash only parses the script, so a syntax error is found before the completions below
  // depend on it.
  EXPECT_EQ(Run("bash -n '" + script + "'"), 0);
  EXPECT_EQ(Err(), "");
  const struct {
    const char* words;  // the words typed, the last one being completed
    const char* offered;
  } completions[] = {
      {"dusk var", "variants"},
      {"dusk variants --bl", "--black-for-failures"},
      {"dusk -q info --js", "--json"},
      {"dusk pack --ext", "--extended"},
      {"dusk variants --suffix", "--suffix-template"},
      {"dusk variants --sheet-", "--sheet-height"},
      {"dusk variants --format p", "png"},
      {"dusk variants --place c", "center"},
      {"dusk info --pic", "--picture-limit"},
  };
  for (const auto& c : completions) {
    SCOPED_TRACE(c.words);
    // Bash normally fills COMP_WORDS and COMP_CWORD itself; here they are set by hand with the
    // last word as the one being completed, so "dusk variants --bl" gives index 2. The single
    // quotes keep the outer shell from expanding the dollar signs. complete -p then prints how the
    // function was registered.
    EXPECT_EQ(Run("bash -c 'source \"" + script + "\" && COMP_WORDS=(" + c.words +
                  ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && _dusk && "
                  "echo \"${COMPREPLY[*]}\" && complete -p dusk'"),
              0);
    EXPECT_EQ(Out(), std::string(c.offered) + "\ncomplete -o filenames -F _dusk dusk\n");
    EXPECT_EQ(Err(), "");
  }
  // -j offers the processors and the bound: on one processor, 1 and 16.
  EXPECT_EQ(
      Run("taskset -c " + std::to_string(AllowedProcessors()[0]) + " bash -c 'source \"" + script +
          "\" && COMP_WORDS=(dusk variants -j \"\") && COMP_CWORD=3 && _dusk && "
          "echo \"${COMPREPLY[*]}\"'"),
      0);
  EXPECT_EQ(Out(), "1 16\n");

  const fs::path prefix = scratch_.path() / "prefix";
  // Runs the install script of the build with a prefix inside the scratch folder, so nothing goes
  // to the system's own folders. The build folder has to be there and built for this to work.
  ASSERT_EQ(Run("cmake -DCMAKE_INSTALL_PREFIX='" + prefix.string() +
                "' -P '" DUSK_TOOLS_BUILD_DIR "/cmake_install.cmake'"),
            0)
      << Err();
  EXPECT_EQ(ReadWholeFile(prefix / "share" / "man" / "man1" / "dusk.1"), ReadWholeFile(page));
  EXPECT_EQ(ReadWholeFile(prefix / "share" / "bash-completion" / "completions" / "dusk"),
            ReadWholeFile(script));
}

}  // namespace
}  // namespace dusk
