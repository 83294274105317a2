// dusk variants --sheet, run through a shell: the sheet's layout and its
// cells against the area rule worked from the files the run wrote, and the
// sheets refused before anything is written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "dusk/surface/surface.h"
#include "tests/support/area_average.h"
#include "tests/support/test_folder.h"

namespace dusk {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ReadWholeFile;

// Runs the built tool through a shell in a scratch folder, then reads back the sheet it wrote and
// compares the cells pixel by pixel with an area average worked separately from the pictures and
// variant files on disk. Free helpers write random pictures, rebuild a placed canvas and check one
// cell; the fixture owns the folder and runs the command. A test writes its inputs first, then
// calls Run, and reads Err before the next Run, because each run overwrites the same captured
// error file.
constexpr Pixel32 kGray = 0x808080;
constexpr Pixel32 kRgb = 0xFFFFFF;  // a PNG loaded by Load has alpha 0

// Keys are paths relative to folder and values are whole contents, so one == between two maps
// finds a regular file added, removed or changed. Folders are not recorded.
std::map<std::string, Bytes> FilesBelow(const fs::path& folder) {
  std::map<std::string, Bytes> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    // Skipping what is not a regular file also keeps the refusal test's FIFO from being opened,
    // which would block for want of a writer.
    if (e.is_regular_file())
      files[fs::relative(e.path(), folder).string()] = ReadWholeFile(e.path());
  }
  return files;
}

// The row is picked first, then the column. Nothing here checks bounds, so the surface's size has
// to be known beforehand.
Pixel32 At(const Surface& s, std::int32_t x, std::int32_t y) {
  return s.GetImpl()->RowTable()[y][x];
}

Size SizeOf(const Surface& s) {
  Size size;
  s.GetSize(size.width, size.height);
  return size;
}

// An opaque PNG of random colours.
void WritePicture(const fs::path& file, std::int32_t width, std::int32_t height,
                  std::uint32_t seed) {
  // mt19937 gives the same sequence for the same seed everywhere, so a failing picture can be made
  // again.
  std::mt19937 random(seed);
  Surface s;
  // A fatal assertion in a helper returns from the helper only; the test that called it goes on to
  // its next line.
  ASSERT_EQ(s.Create(width, height), 0);
  Pixel32* p = s.GetImpl()->GetPixels();
  for (std::int32_t i = 0; i < width * height; ++i) p[i] = 0xFF000000u | (random() & kRgb);
  ASSERT_EQ(s.SavePng(file.string()), 0);
}

// The picture as loaded, placed on a black canvas at (x, y), pixel by pixel.
void Placed(const fs::path& file, Size canvas, std::int32_t x, std::int32_t y, Surface& out) {
  Surface picture;
  ASSERT_EQ(picture.Load(file.string()), 0);
  const Size size = SizeOf(picture);
  // The loops write only the pixels the picture covers, so the black around it is what Create
  // leaves.
  ASSERT_EQ(out.Create(canvas.width, canvas.height), 0);
  for (std::int32_t v = 0; v < canvas.height; ++v) {
    for (std::int32_t u = 0; u < canvas.width; ++u) {
      // Maps a canvas point back into the picture. With the picture at (-8, 9), canvas (0, 9)
      // takes its pixel (8, 0), while canvas row 8 gives py = -1 and stays black.
      const std::int32_t px = u - x;
      const std::int32_t py = v - y;
      if (px >= 0 && py >= 0 && px < size.width && py < size.height) {
        out.GetImpl()->RowTable()[v][u] = At(picture, px, py);
      }
    }
  }
}

// The cell at (left, top) of the sheet holds picture scaled into at (relative
// to the cell) and gray around it.
void ExpectCell(const Surface& sheet, std::int32_t left, std::int32_t top, Size cell,
                const Surface& picture, const Rect& at) {
  const Size size = SizeOf(picture);
  for (std::int32_t l = 0; l < cell.height; ++l) {
    for (std::int32_t j = 0; j < cell.width; ++j) {
      // The right and bottom edges are exclusive: {0, 10, 40, 20} covers rows 10 to 19.
      const bool inside = j >= at.left && j < at.right && l >= at.top && l < at.bottom;
      const Pixel32 expected =
          inside
              ? testing::AreaAverage(picture, {0, 0, size.width, size.height}, at.right - at.left,
                                     at.bottom - at.top, j - at.left, l - at.top) &
                    kRgb
              : kGray;
      // Both sides are masked to the colour bits, so alpha plays no part. The first wrong pixel
      // ends the check of this cell.
      ASSERT_EQ(At(sheet, left + j, top + l) & kRgb, expected) << "cell pixel " << j << ", " << l;
    }
  }
}

// The command works in the subfolder "in" while its captured errors go beside it, so a listing of
// dir() holds no file that the harness itself wrote during a run.
class SheetCommandTest : public ::testing::Test {
 protected:
  // The arguments go in unquoted so that the shell splits them, and a pair of single quotes
  // reaches the tool as an empty value. The result is the shell's exit status, or -1 when it did
  // not exit normally.
  int Run(const std::string& arguments) {
    const std::string command = "cd '" + dir().string() + "' && '" DUSK_TOOL "' variants " +
                                arguments + " >/dev/null 2>'" +
                                (scratch_.path() / "stderr.txt").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Err() {
    const Bytes b = ReadWholeFile(scratch_.path() / "stderr.txt");
    return std::string(b.begin(), b.end());
  }
  fs::path dir() const { return scratch_.path() / "in"; }

  // The folder must exist before the first WritePicture and before the cd in Run.
  void SetUp() override { fs::create_directories(dir()); }

  // GoogleTest builds a new fixture for each test, so no test meets another's files.
  testing::ScratchFolder scratch_{"sheet"};
};

// Cells 40 x 30 (a 64 x 48 canvas at height 30), three columns, a row per
// name with the missing one's gray.
TEST_F(SheetCommandTest, EachCellIsItsFileScaledByArea) {
  // This picture is wider than the 64 x 48 canvas and the next one is taller, so each is cropped
  // along one side and bordered with black along the other.
  WritePicture(dir() / "a.png", 80, 30, 1);
  WritePicture(dir() / "b.png", 50, 70, 2);
  ASSERT_EQ(Run("--canvas 64x48 --place center --format png --variant warm=256,200,100,0.5 "
                "--variant cold=100,150,256 --sheet-height 30 --sheet sheet.png a.png missing.png "
                "b.png"),
            1);
  // The picture and two variants make three columns: 4 + 3 * (40 + 4) = 136. Three names make 4 +
  // 3 * (30 + 4) = 106, the missing one included.
  EXPECT_NE(Err().find("dusk: sheet.png: contact sheet of 3 names, 136 x 106\n"), std::string::npos)
      << Err();
  Surface sheet;
  ASSERT_EQ(sheet.Load((dir() / "sheet.png").string()), 0);
  ASSERT_EQ(SizeOf(sheet), (Size{136, 106}));
  const Size cell{40, 30};
  const Rect whole{0, 0, 40, 30};  // 64 x 48 has the cell's aspect
  // Centred on the canvas: a at ((64 - 80) / 2, (48 - 30) / 2), b at (7, -11).
  const struct {
    const char* input;
    const char* stem;
    std::int32_t x, y;
    // The name's place in the run, not among the pictures that loaded: missing.png keeps row 1, so
    // b.png is in row 2.
    std::int32_t row;
  } rows[] = {{"a.png", "a", -8, 9, 0}, {"b.png", "b", 7, -11, 2}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.input);
    Surface canvas;
    Placed(dir() / r.input, {64, 48}, r.x, r.y, canvas);
    // Row 2 starts at 4 + 2 * 34 = 72 and ends at 101, which leaves 4 gray lines below it.
    const std::int32_t top = 4 + r.row * 34;
    ExpectCell(sheet, 4, top, cell, canvas, whole);
    const char* suffixes[] = {"_warm.png", "_cold.png"};
    for (std::int32_t c = 0; c < 2; ++c) {
      SCOPED_TRACE(suffixes[c]);
      Surface variant;
      ASSERT_EQ(variant.Load((dir() / (std::string(r.stem) + suffixes[c])).string()), 0);
      // Column 0 holds the picture, so variant c is in column c + 1.
      ExpectCell(sheet, 4 + (c + 1) * 44, top, cell, variant, whole);
    }
  }
  // The gaps, the margin and the missing name's row.
  for (std::int32_t y = 0; y < 106; ++y) {
    for (std::int32_t x = 0; x < 136; ++x) {
      // The remainder of a negative number is not positive in C++: x = 0 gives -4, which is below
      // 40, so the margin needs its own x >= 4 and y >= 4.
      const bool inCell =
          (x - 4) % 44 < 40 && (y - 4) % 34 < 30 && x >= 4 && y >= 4 && x < 132 && y < 102;
      if (!inCell || (y >= 38 && y < 68)) {
        ASSERT_EQ(At(sheet, x, y) & kRgb, kGray) << x << ", " << y;
      }
    }
  }
}

// With fit, the cells are those of the default canvas (40 x 30 at height
// 30) and each picture keeps its own aspect inside.
TEST_F(SheetCommandTest, FittedPicturesKeepTheirAspectInTheCell) {
  WritePicture(dir() / "wide.png", 200, 50, 3);
  WritePicture(dir() / "tall.png", 30, 90, 4);
  WritePicture(dir() / "small.png", 20, 10, 5);
  ASSERT_EQ(Run("-q --canvas fit --sheet-height 30 --sheet s.png wide.png tall.png small.png"), 0)
      << Err();
  // With -q a run without failures leaves standard error empty.
  EXPECT_EQ(Err(), "");
  Surface sheet;
  ASSERT_EQ(sheet.Load((dir() / "s.png").string()), 0);
  ASSERT_EQ(SizeOf(sheet), (Size{4 * 44 + 4, 3 * 34 + 4}));
  const struct {
    const char* stem;
    // The picture's rectangle within its cell. 200 x 50 is bound by the width: 50 * 40 / 200 = 10
    // high, with (30 - 10) / 2 = 10 above it. 30 x 90 is bound by the height and becomes 10 wide,
    // with 15 on its left.
    Rect at;
  } rows[] = {
      {"wide", {0, 10, 40, 20}},    // 40 x 10
      {"tall", {15, 0, 25, 30}},    // 10 x 30
      {"small", {10, 10, 30, 20}},  // as it is
  };
  for (std::int32_t r = 0; r < 3; ++r) {
    SCOPED_TRACE(rows[r].stem);
    Surface picture;
    ASSERT_EQ(picture.Load((dir() / (std::string(rows[r].stem) + ".png")).string()), 0);
    ExpectCell(sheet, 4, 4 + r * 34, {40, 30}, picture, rows[r].at);
    const char* suffixes[] = {"_\xE6\x98\xBC.bmp", "_\xE5\xA4\x95.bmp", "_\xE5\xA4\x9C.bmp"};
    for (std::int32_t c = 0; c < 3; ++c) {
      Surface variant;
      ASSERT_EQ(variant.Load((dir() / (std::string(rows[r].stem) + suffixes[c])).string()), 0);
      // With fit a variant is as large as its picture, so it is expected in the same rectangle.
      ExpectCell(sheet, 4 + (c + 1) * 44, 4 + r * 34, {40, 30}, variant, rows[r].at);
    }
  }
}

TEST_F(SheetCommandTest, RefusedSheetsWriteNothing) {
  WritePicture(dir() / "a.png", 30, 20, 6);
  WritePicture(dir() / "b.png", 20, 30, 7);
  fs::create_directories(dir() / "out");
  testing::WriteWholeFile(dir() / "file", testing::ToBytes("x"));
  testing::WriteWholeFile(dir() / "names.lst", testing::ToBytes("a.png b.png"));
  testing::WriteWholeFile(dir() / "back.lst", testing::ToBytes("a.png"));
  ASSERT_EQ(mkfifo((dir() / "fifo.png").c_str(), 0644), 0);
  // Taken once all the inputs exist, and compared again after each refused run.
  const std::map<std::string, Bytes> before = FilesBelow(dir());
  const struct {
    const char* arguments;
    int status;
    const char* message;
  } cases[] = {
      {"--sheet a.png a.png b.png", 1, "--sheet a.png: is a.png or one of its outputs"},
      {"--sheet ./A_\xE6\x98\xBC.BMP b.png a.png", 1, "is a.png or one of its outputs"},
      {"-o out --sheet out/b_\xE5\xA4\x9C.bmp a.png b.png", 1, "is b.png or one of its outputs"},
      {"--shard 0/2 --sheet a_\xE5\xA4\x95.bmp a.png b.png", 1, "is a.png or one of its outputs"},
      {"--sheet ./names.lst --list names.lst", 1, "--sheet ./names.lst: is the list of names"},
      {"--sheet back.lst", 1, "--sheet back.lst: is the list of names"},
      {"--sheet missing/s.png a.png", 1, "its folder does not exist: missing"},
      {"--sheet out a.png", 1, "--sheet out: names a folder"},
      {"--sheet out/ a.png", 1, "--sheet out/: names a folder"},
      {"--sheet file/s.png a.png", 1, "not in a folder: file is a file"},
      {"--sheet fifo.png a.png", 1, "--sheet fifo.png: cannot be written there"},
      // 660 x 252 pixels for two names.
      {"--picture-limit 166319 --sheet s.png a.png b.png", 1,
       "a sheet of 2 names would pass the picture limit (166319 pixels)"},
      {"--sheet s.png --sheet-height 1025 a.png", 2, "--sheet-height: must be a whole number"},
      {"--sheet s.png --sheet-height x a.png", 2, "--sheet-height: must be a whole number"},
      {"--sheet-height 10 a.png", 2, "--sheet-height needs --sheet FILE"},
      {"--sheet '' a.png", 2, "--sheet: give a file"},
  };
  // The cases share one folder, so each relies on those before it having left nothing behind.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(Run(c.arguments), c.status);
    EXPECT_NE(Err().find(c.message), std::string::npos) << Err();
    EXPECT_EQ(FilesBelow(dir()), before);
  }
  // At the limit it is written, and into the output folder the run makes.
  ASSERT_EQ(Run("-q --picture-limit 166320 -o made --sheet made/s.png a.png b.png"), 0) << Err();
  Surface sheet;
  ASSERT_EQ(sheet.Load((dir() / "made" / "s.png").string()), 0);
  // A cell at the default height of 120 is 160 wide, so four columns take 4 + 4 * 164 = 660 and
  // two rows 4 + 2 * 124 = 252. That is 166320 pixels, one more than the limit refused above.
  EXPECT_EQ(SizeOf(sheet), (Size{660, 252}));
}

// Each shard's sheet has the rows of the names that shard wrote.
TEST_F(SheetCommandTest, AShardsSheetHoldsItsOwnNames) {
  std::string names;
  for (const char* name : {"p0.png", "p1.png", "p2.png", "p3.png", "p4.png", "p5.png"}) {
    // names grows by 7 characters a turn, so the seeds are 10, 17, 24 and so on, and the pictures
    // differ.
    WritePicture(dir() / name, 8, 6, static_cast<std::uint32_t>(10 + names.size()));
    names += std::string(" ") + name;
  }
  std::size_t total = 0;
  for (const char* shard : {"0/2", "1/2"}) {
    SCOPED_TRACE(shard);
    // Counted before the run, so that the difference gives what this shard added.
    const std::size_t earlier = FilesBelow(dir()).size();
    ASSERT_EQ(Run("-q --shard " + std::string(shard) + " --sheet s.png" + names), 0) << Err();
    // Three variants a name, and the sheet (written again by the second).
    const std::size_t written = FilesBelow(dir()).size() - earlier - (total == 0 ? 1 : 0);
    ASSERT_EQ(written % 3, 0u);
    const std::size_t rows = written / 3;
    total += rows;
    Surface sheet;
    ASSERT_EQ(sheet.Load((dir() / "s.png").string()), 0);
    // The height follows from the files counted on disk, which ties the sheet's rows to the names
    // this shard really wrote.
    EXPECT_EQ(SizeOf(sheet), (Size{660, std::int32_t(rows) * 124 + 4}));
  }
  EXPECT_EQ(total, 6u);
}

}  // namespace
}  // namespace dusk
