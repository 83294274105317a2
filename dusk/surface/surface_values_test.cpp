// The handle as a value: moving, cloning, containers, the pixel spans at
// their edges, the operations forwarded from the implementation, and what a
// handle moved from does for every kind of operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "dusk/effects/displacement_map.h"
#include "dusk/surface/surface.h"
#include "tests/support/test_folder.h"

namespace dusk {
namespace {

// Neither form of copying compiles, so Clone is the one way to duplicate the pixels of a handle,
// and a vector has to move its elements when it grows or erases.
static_assert(std::is_nothrow_move_constructible_v<Surface>);
static_assert(std::is_nothrow_move_assignable_v<Surface>);
static_assert(!std::is_copy_constructible_v<Surface>);
static_assert(!std::is_copy_assignable_v<Surface>);

// A pixel that names its surface and place, alpha included.
constexpr Pixel32 Tag(std::int32_t seed, std::int32_t x, std::int32_t y) {
  // Seed in the top byte, then twelve bits each for y and x: Tag(3, 2, 1) is 0x03001002. Sides
  // must stay at or below 4096, or the fields would overlap and two pixels could share a value.
  return static_cast<Pixel32>(seed) << 24 | static_cast<Pixel32>(y) << 12 | static_cast<Pixel32>(x);
}

// Returned by value: a function can make a surface.
Surface Tagged(std::int32_t seed, std::int32_t width, std::int32_t height) {
  Surface s;
  // EXPECT and not ASSERT, because the ASSERT macros return without a value and so do not compile
  // in a function that returns a Surface.
  EXPECT_EQ(s.Create(width, height), 0);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) s.Row(y)[x] = Tag(seed, x, y);
  }
  return s;
}

// Checks the size first, since the loops trust it, then every pixel. An ASSERT that fails leaves
// only this helper; the calling test runs on. The seed in the message tells which surface was
// wrong.
void ExpectTagged(const Surface& s, std::int32_t seed, std::int32_t width, std::int32_t height) {
  ASSERT_EQ(s.Width(), width) << seed;
  ASSERT_EQ(s.Height(), height) << seed;
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      ASSERT_EQ(s.At(x, y), Tag(seed, x, y)) << seed << " at " << x << "," << y;
    }
  }
}

// A handle moved from: the state every test below starts from.
Surface MovedFrom() {
  Surface s = Tagged(1, 2, 2);
  // The taker owns the 2 by 2 picture and frees it on return, so the handle given back has no
  // implementation, unlike an empty or released surface, which keeps one.
  Surface taker(std::move(s));
  return s;  // the state moved from is what the tests use
}

TEST(SurfaceValueTest, MovingHandsThePixelsOverWithoutCopying) {
  testing::ScratchFolder folder("values-move");
  const std::string kbi = (folder.path() / "a.kbi").string();
  {
    // The inner scope destroys this surface before the load, so the picture checked later can only
    // have come from the file. The seed 7 sits in the alpha byte and has to survive the trip
    // through the file.
    Surface saved = Tagged(7, 3, 2);
    ASSERT_EQ(saved.SaveKbi(kbi), 0);
  }
  Surface a;
  ASSERT_EQ(a.Load(kbi), 0);  // loaded, with alpha, key from the top-left pixel
  ASSERT_TRUE(a.IsLoaded());
  ASSERT_TRUE(a.HasAlpha());
  // The address is the proof: if it is the same after each move, the pixels changed owner and were
  // not copied.
  const Pixel32* pixels = a.Pixels().data();

  Surface b(std::move(a));
  EXPECT_EQ(b.Pixels().data(), pixels);
  ExpectTagged(b, 7, 3, 2);
  EXPECT_TRUE(b.IsLoaded());
  EXPECT_TRUE(b.HasAlpha());
  // The key holds colour without alpha: Tag(7, 0, 0) is 0x07000000, and the mask leaves 0.
  EXPECT_EQ(b.GetColorKey(), Tag(7, 0, 0) & 0xFFFFFFu);
  EXPECT_EQ(a.GetImpl(), nullptr);

  // Assignment frees the picture it replaces (a leak would fail under asan).
  Surface c = Tagged(9, 5, 5);
  c = std::move(b);
  EXPECT_EQ(c.Pixels().data(), pixels);
  EXPECT_TRUE(c.IsLoaded());
  EXPECT_EQ(b.GetImpl(), nullptr);

  // Another name for c, so the next assignment moves the handle onto itself. It must leave the
  // picture where it is.
  Surface& same = c;
  c = std::move(same);
  EXPECT_EQ(c.Pixels().data(), pixels);

  // A moved-from handle takes a surface again by assignment.
  a = Surface();
  // The temporary's implementation moves into a. Without one Create would return 1, as the table
  // of operations on a moved-from handle further down expects.
  ASSERT_NE(a.GetImpl(), nullptr);
  EXPECT_EQ(a.Create(2, 2), 0);
}

TEST(SurfaceValueTest, CloneCopiesPixelsKeyAndFlagsIntoAPictureOfItsOwn) {
  Surface original = Tagged(3, 4, 3);
  // The first argument lands in the highest of the three bytes: 1, 2, 3 reads back as 0x010203.
  ASSERT_EQ(original.SetColorKey(1, 2, 3), 0);
  // Set by hand, since writing pixels through Row does not touch the flag. The clone can then only
  // have it by copying it.
  original.GetImpl()->AlphaFlag() = true;
  std::optional<Surface> copy = original.Clone();
  ASSERT_TRUE(copy.has_value());
  ExpectTagged(*copy, 3, 4, 3);
  EXPECT_EQ(copy->Stride(), 4);
  EXPECT_EQ(copy->GetColorKey(), 0x010203u);
  EXPECT_TRUE(copy->HasAlpha());
  // The original was made in memory and never loaded, so the clone must not claim to be loaded.
  EXPECT_FALSE(copy->IsLoaded());
  EXPECT_NE(copy->Pixels().data(), original.Pixels().data());
  // A write to the clone must not reach the original, whose pixel there stays 0x03001002.
  // Differing start addresses alone would not show that later rows are separate too.
  copy->Row(1)[2] = 0;
  EXPECT_EQ(original.At(2, 1), Tag(3, 2, 1));

  // The loaded flag comes along too.
  testing::ScratchFolder folder("values-clone");
  const std::string bmp = (folder.path() / "a.bmp").string();
  ASSERT_EQ(original.Save(bmp), 0);
  Surface loaded;
  ASSERT_EQ(loaded.Load(bmp), 0);
  std::optional<Surface> loadedCopy = loaded.Clone();
  ASSERT_TRUE(loadedCopy.has_value());
  EXPECT_TRUE(loadedCopy->IsLoaded());
  // The bitmap brings back no alpha although the original had its flag set, so the loaded surface
  // and its clone have the flag off and seed 0 in the top byte of the pixels below.
  EXPECT_FALSE(loadedCopy->HasAlpha());
  for (std::int32_t y = 0; y < 3; ++y) {
    for (std::int32_t x = 0; x < 4; ++x) EXPECT_EQ(loadedCopy->At(x, y), Tag(0, x, y));
  }

  // An empty surface clones to an empty one with its key; a handle without
  // an implementation to an empty surface that has one.
  Surface empty;
  ASSERT_EQ(empty.SetColorKey(4, 5, 6), 0);
  // Takes the zero-width path of CopyFrom, which releases the target after the key was copied.
  std::optional<Surface> emptyCopy = empty.Clone();
  ASSERT_TRUE(emptyCopy.has_value());
  EXPECT_TRUE(emptyCopy->Pixels().empty());
  EXPECT_EQ(emptyCopy->GetColorKey(), 0x040506u);
  // With no implementation to copy from, Clone hands back the fresh surface it started with. The
  // Create at the end shows that this surface can be filled, which the source cannot.
  std::optional<Surface> fromMoved = MovedFrom().Clone();
  ASSERT_TRUE(fromMoved.has_value());
  ASSERT_NE(fromMoved->GetImpl(), nullptr);
  EXPECT_EQ(fromMoved->Width(), 0);
  EXPECT_EQ(fromMoved->Create(1, 1), 0);
}

TEST(SurfaceValueTest, VectorGrownPastItsCapacityKeepsEveryPicture) {
  std::vector<Surface> pictures;
  std::size_t reallocations = 0;
  for (std::int32_t i = 0; i < 40; ++i) {
    const std::size_t capacity = pictures.capacity();
    // Sizes change with the index as well as the seeds, so a picture in the wrong slot fails on
    // its size or its first pixel: i = 6 gives 7 by 2.
    pictures.push_back(Tagged(i, 1 + i % 7, 1 + i % 5));
    // Adds 1 whenever the push changed the capacity, which means the elements were moved to new
    // storage.
    reallocations += pictures.capacity() != capacity;
  }
  // Makes sure the test did what its name says. The bound is low because the growth factor is up
  // to the standard library; doubling from 1 to 64 would give seven.
  EXPECT_GE(reallocations, 3u);
  for (std::int32_t i = 0; i < 40; ++i) ExpectTagged(pictures[i], i, 1 + i % 7, 1 + i % 5);
  // Erasing from the front moves every later picture down by assignment.
  pictures.erase(pictures.begin(), pictures.begin() + 3);
  // After the erase slot 0 holds the picture made with i = 3, which is 4 by 4, so index and seed
  // now differ by three.
  for (std::int32_t i = 3; i < 40; ++i) ExpectTagged(pictures[i - 3], i, 1 + i % 7, 1 + i % 5);
}

TEST(SurfaceValueTest, PixelSpansAtTheirEdges) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  Surface s = Tagged(5, 3, 2);
  // The same surface through a const reference, to reach the const overloads of Pixels and Row.
  const Surface& view = s;
  EXPECT_EQ(s.Dimensions(), (Size{3, 2}));
  EXPECT_EQ(s.Stride(), s.GetImpl()->BytesPerRow() / 4);
  // The span covers 1 * stride + 3 pixels, so 6 holds only if the rows of an allocated surface lie
  // without a gap, at a stride of 3.
  EXPECT_EQ(s.Pixels().size(), 6u);
  EXPECT_EQ(view.Pixels().data(), s.GetImpl()->RowTable()[0]);
  for (std::int32_t y : {0, 1}) {
    EXPECT_EQ(s.Row(y).size(), 3u);
    EXPECT_EQ(view.Row(y).data(), s.GetImpl()->RowTable()[y]);
    // Ties the three views together: the row table, the stride and the single span must agree on
    // where a row starts.
    EXPECT_EQ(s.Row(y).data(), s.Pixels().data() + std::size_t(y) * std::size_t(s.Stride()));
  }
  // Just outside on both sides, then the extremes of the type. Row compares y before using it as
  // an index, so none of these reaches the table.
  for (std::int32_t y : {-1, 2, kMin, kMax}) {
    EXPECT_TRUE(s.Row(y).empty()) << y;
    EXPECT_TRUE(view.Row(y).empty()) << y;
  }
  // One pixel written through a row and read back in three ways. In the whole span it has index 1
  // * 3 + 2 = 5.
  s.Row(1)[2] = 0xCAFEF00D;
  EXPECT_EQ(view.At(2, 1), 0xCAFEF00Du);
  EXPECT_EQ(s.GetPixel(2, 1), 0xCAFEF00Du);
  EXPECT_EQ(view.Pixels()[5], 0xCAFEF00Du);
  // Each edge is crossed singly, and the last pair has a valid row with a column far outside. No
  // pixel of this surface is 0, as each has 5 or 0xCA in its top byte, so a 0 can only mean
  // outside.
  const std::pair<std::int32_t, std::int32_t> outside[] = {{-1, 0}, {3, 0},       {0, -1},
                                                           {0, 2},  {kMin, kMin}, {kMax, 1}};
  for (auto [x, y] : outside) EXPECT_EQ(view.At(x, y), 0u) << x << "," << y;

  // Empty: a fresh surface, a released one, one whose Create failed.
  Surface fresh;
  Surface released = Tagged(1, 2, 2);
  ASSERT_EQ(released.Release(), 0);
  Surface refused = Tagged(1, 2, 2);
  // A refused Create does not keep the former picture: the 2 by 2 surface is empty afterwards,
  // just like the released one.
  ASSERT_EQ(refused.Create(0, 4), 1);
  // All three still have an implementation, so this covers emptiness in the implementation. The
  // handle that lost its implementation has a test of its own below.
  for (const Surface* e : {&fresh, &released, &refused}) {
    EXPECT_EQ(e->Width(), 0);
    EXPECT_EQ(e->Height(), 0);
    EXPECT_EQ(e->Dimensions(), (Size{0, 0}));
    EXPECT_EQ(e->Stride(), 0);
    EXPECT_TRUE(e->Pixels().empty());
    EXPECT_TRUE(e->Row(0).empty());
    EXPECT_EQ(e->At(0, 0), 0u);
  }
}

TEST(SurfaceValueTest, CreateFilledAndClearWithAColour) {
  Surface s;
  // Exactly the colour, 0xFFFFFFFF too, which Clear takes as "the default 0".
  for (Pixel32 color : {0xFF000000u, 0xFFFFFFFFu, 0x12345678u}) {
    // The same surface is filled anew in each round, so a colour left from the round before would
    // be noticed.
    ASSERT_EQ(s.CreateFilled(3, 2, color), 0);
    for (Pixel32 p : s.Pixels()) EXPECT_EQ(p, color);
  }
  // The failure has to drop the picture of the loop above as well, which the empty span and the
  // refused Clear confirm.
  EXPECT_EQ(s.CreateFilled(0, 2, 0xFF000000u), 1);
  EXPECT_TRUE(s.Pixels().empty());
  EXPECT_EQ(s.Clear(0x11223344u), 1);  // empty

  ASSERT_EQ(s.CreateFilled(4, 3, 0xFF000000u), 0);
  // Right and bottom are exclusive. The bottom 5 is cut to the height 3, which leaves columns 1
  // and 2 in rows 1 and 2, four pixels in all.
  const Rect r{1, 1, 3, 5};  // cut to the surface
  EXPECT_EQ(s.Clear(0xAABBCCDDu, &r), 0);
  for (std::int32_t y = 0; y < 3; ++y) {
    for (std::int32_t x = 0; x < 4; ++x) {
      // Checks the pixels outside the rectangle too, so a fill that ran past its edges would fail
      // here.
      EXPECT_EQ(s.At(x, y), x >= 1 && x < 3 && y >= 1 ? 0xAABBCCDDu : 0xFF000000u);
    }
  }
  EXPECT_EQ(s.Clear(0xFFFFFFFFu), 0);
  for (Pixel32 p : s.Pixels()) EXPECT_EQ(p, 0u);
}

TEST(SurfaceValueTest, BltAnchoredByReferenceDrawsAsByPointer) {
  const Surface sprite = Tagged(2, 3, 3);
  // Anchors 0 to 4 are valid and 5 is the first that is not. It must give -2 through both
  // overloads.
  for (std::int32_t anchor : {0, 1, 2, 3, 4, 5}) {
    // Fresh canvases for every anchor, so a drawing cannot hide the difference made by a later
    // one.
    Surface byPointer = Tagged(8, 6, 6);
    Surface byReference = Tagged(8, 6, 6);
    const std::int32_t expected = anchor <= 4 ? 0 : -2;
    EXPECT_EQ(byPointer.BltAnchored(&sprite, 3, 3, anchor, 256), expected);
    EXPECT_EQ(byReference.BltAnchored(sprite, 3, 3, anchor, 256), expected);
    // Compares length and every pixel. For the refused anchor it shows that both canvases were
    // treated alike.
    EXPECT_TRUE(std::ranges::equal(byPointer.Pixels(), byReference.Pixels())) << anchor;
  }
}

// Every save of an empty surface: the empty-surface code, no file made, and
// an existing file's bytes left as they were.
TEST(SurfaceValueTest, SavesOfAnEmptySurfaceWriteNothing) {
  testing::ScratchFolder folder("values-save");
  const auto path = [&](const char* name) { return (folder.path() / name).string(); };
  const std::string keep = "bytes that must stay";
  // The save methods return a plain integer, so the enumerator is converted once for the
  // comparisons.
  const auto kEmpty = static_cast<std::int32_t>(SaveResult::kEmptySurface);
  // The save methods differ in their arguments, so each is wrapped to take a surface and a file
  // name, and one loop can run them all.
  struct Save {
    const char* name;
    std::function<std::int32_t(const Surface&, const std::string&)> save;
  } saves[] = {
      {"bmp", [](const Surface& s, const std::string& n) { return s.Save(n); }},
      {"bmp of a rectangle",
       [](const Surface& s, const std::string& n) {
         const Rect r{0, 0, 4, 4};
         return s.Save(n, &r);
       }},
      {"kbi", [](const Surface& s, const std::string& n) { return s.SaveKbi(n); }},
      {"compressed kbi", [](const Surface& s, const std::string& n) { return s.SaveKbi(n, true); }},
      {"png", [](const Surface& s, const std::string& n) { return s.SavePng(n); }},
  };
  Surface fresh;
  Surface released = Tagged(1, 2, 2);
  ASSERT_EQ(released.Release(), 0);
  // Has no implementation at all, while the other two have an empty one. The callers must not be
  // able to tell them apart by the result.
  Surface moved = MovedFrom();
  for (const Surface* s : {&fresh, &released, &moved}) {
    for (const Save& c : saves) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(c.save(*s, path("new")), kEmpty);
      // Checked after every save, since the name is shared: a file made by one of them would
      // otherwise be blamed on the next.
      EXPECT_FALSE(std::filesystem::exists(path("new")));
      // Written again before each save, so every one starts from intact bytes and the comparison
      // below judges that save alone.
      testing::WriteWholeFile(folder.path() / "old", testing::ToBytes(keep));
      EXPECT_EQ(c.save(*s, path("old")), kEmpty);
      EXPECT_EQ(testing::ReadWholeFile(folder.path() / "old"), testing::ToBytes(keep));
    }
  }
  EXPECT_EQ(SaveResultName(SaveResult::kEmptySurface), "empty surface");
}

// A handle moved from, used for every kind of operation: the results of an
// empty surface that cannot be filled, and no access to the implementation
// it no longer has.
TEST(SurfaceValueTest, MovedFromHandleActsAsAnEmptySurface) {
  // A proper picture, used as the source in the table. When nothing is drawn, the reason is then
  // the missing destination and not an empty source.
  Surface canvas = Tagged(4, 4, 4);
  const Rect rect{0, 0, 2, 2};
  const std::array<Point, 4> corners{Point{0, 0}, Point{3, 0}, Point{0, 3}, Point{3, 3}};
  DisplacementMap map;
  ASSERT_EQ(map.Create(4, 4), 0);
  // Starts at a size that is not zero, so the check after the loop can tell that LoadRegion really
  // reset it.
  Size pictureSize{5, 5};
  // The expected value belongs to the operation, as there is no common code: creating and loading
  // fail with 1 or a code of their own, drawing gives 0 for nothing done, and GetKind gives 2.
  struct Op {
    const char* name;
    std::function<std::int32_t(Surface&)> run;
    std::int32_t none;
  } ops[] = {
      {"Create", [](Surface& s) { return s.Create(2, 2); }, 1},
      {"CreateFilled", [](Surface& s) { return s.CreateFilled(2, 2, 0xFF000000u); }, 1},
      {"Load", [](Surface& s) { return s.Load("anything.bmp"); }, 1},
      {"LoadOpaque", [](Surface& s) { return s.LoadOpaque("anything.bmp"); }, 1},
      {"LoadWithAlpha", [](Surface& s) { return s.LoadWithAlpha("anything.bmp"); },
       static_cast<std::int32_t>(LoadFailure::kNoMemory)},
      {"LoadRegion",
       [&](Surface& s) { return s.LoadRegion(std::string_view("a.bmp"), rect, &pictureSize); }, 1},
      {"LoadPair", [](Surface& s) { return s.LoadPair("a.bmp", "b.bmp"); }, 1},
      {"Release", [](Surface& s) { return s.Release(); }, 0},
      {"SetColorKey", [](Surface& s) { return s.SetColorKey(1, 2, 3); }, 0},
      {"SetColorKeyAt", [](Surface& s) { return s.SetColorKeyAt(0, 0); }, 1},
      {"GetColorKey", [](Surface& s) { return static_cast<std::int32_t>(s.GetColorKey()); }, 0},
      {"Clear", [](Surface& s) { return s.Clear(); }, 1},
      {"Clear colour", [](Surface& s) { return s.Clear(0x12345678u); }, 1},
      {"Mosaic", [](Surface& s) { return s.Mosaic(2); }, 0},
      {"Invert", [](Surface& s) { return s.Invert(); }, 0},
      {"Blur", [](Surface& s) { return s.Blur(); }, 1},
      {"Brightness", [](Surface& s) { return s.Brightness(128); }, 0},
      {"ScaleAlpha", [](Surface& s) { return s.ScaleAlpha(128); }, 0},
      {"InvertAlpha", [](Surface& s) { return s.InvertAlpha(); }, 0},
      {"AlphaRamp", [&](Surface& s) { return s.AlphaRamp(canvas, 0, 255, 0, 255); }, 1},
      {"AlphaFromSurface", [&](Surface& s) { return s.AlphaFromSurface(canvas, 128); }, 1},
      {"AlphaAt", [](Surface& s) { return s.AlphaAt(0, 0); }, 0},
      {"GetPixel", [](Surface& s) { return static_cast<std::int32_t>(s.GetPixel(0, 0)); }, 0},
      {"At", [](Surface& s) { return static_cast<std::int32_t>(s.At(0, 0)); }, 0},
      {"Width", [](Surface& s) { return s.Width(); }, 0},
      {"Height", [](Surface& s) { return s.Height(); }, 0},
      {"Stride", [](Surface& s) { return s.Stride(); }, 0},
      {"Pixels", [](Surface& s) { return static_cast<std::int32_t>(s.Pixels().size()); }, 0},
      {"Row", [](Surface& s) { return static_cast<std::int32_t>(s.Row(0).size()); }, 0},
      {"IsLoaded", [](Surface& s) { return std::int32_t{s.IsLoaded()}; }, 0},
      {"HasAlpha", [](Surface& s) { return std::int32_t{s.HasAlpha()}; }, 0},
      {"GetKind", [](Surface& s) { return s.GetKind(); }, 2},
      {"ClipToSize",
       [](Surface& s) {
         // Not empty to begin with, so the 1 expected here shows that clipping to a surface
         // without size emptied it.
         Rect out{1, 2, 3, 4};
         return std::int32_t{s.ClipToSize(out).IsEmpty()};
       },
       1},
      {"BltByRate", [&](Surface& s) { return s.BltByRate(canvas, 0, 0, 128); }, 0},
      {"BltAuto", [&](Surface& s) { return s.BltAuto(canvas, 0, 0); }, 0},
      {"BltAnchored", [&](Surface& s) { return s.BltAnchored(canvas, 0, 0, 0, 256); }, 0},
      {"BltAlphaFade", [&](Surface& s) { return s.BltAlphaFade(canvas, 0, 0, 128); }, 0},
      {"QuadBltKeyed", [&](Surface& s) { return s.QuadBltKeyed(canvas, corners, corners); }, 0},
      {"QuadBltKeyedFromRect",
       [&](Surface& s) { return s.QuadBltKeyedFromRect(canvas, &rect, corners); }, 0},
      {"QuadBltKeyedToRect",
       [&](Surface& s) { return s.QuadBltKeyedToRect(canvas, corners, &rect); }, 0},
      {"QuadBlt", [&](Surface& s) { return s.QuadBlt(canvas, corners, corners, &rect, 1); }, 0},
      {"QuadBltFromRect", [&](Surface& s) { return s.QuadBltFromRect(canvas, &rect, corners); }, 0},
      {"QuadBltToRect", [&](Surface& s) { return s.QuadBltToRect(canvas, corners, &rect); }, 0},
      {"RotateBltKeyed",
       [&](Surface& s) { return s.RotateBltKeyed(canvas, nullptr, 1, 1, 64, 65536, 4); }, 0},
      {"RotateBlt", [&](Surface& s) { return s.RotateBlt(canvas, &rect, 1, 1, 64, 65536, 0); }, 0},
      {"BltDisplaced", [&](Surface& s) { return s.BltDisplaced(canvas, map, 0, 0); }, 0},
  };
  // One handle goes through the whole table on purpose. The check of GetImpl after each entry
  // shows that no operation, Create and the loads included, gives it an implementation, so the
  // next entry starts from the same state.
  Surface s = MovedFrom();
  for (const Op& op : ops) {
    EXPECT_EQ(op.run(s), op.none) << op.name;
    EXPECT_EQ(s.GetImpl(), nullptr) << op.name;
  }
  EXPECT_EQ(pictureSize, (Size{0, 0}));
  // Cloning is no way back for the handle itself: the new implementation belongs to the clone, and
  // s stays without one for the calls that follow.
  std::optional<Surface> clone = s.Clone();
  ASSERT_TRUE(clone.has_value());
  EXPECT_TRUE(clone->Pixels().empty());
  // The family and the colour passes, as destination.
  const Size size{3, 3};
// The two call shapes of the family. They use the local names s, canvas, rect and size, and are
// undefined after use because the next test defines them again with other arguments.
#define DUSK_TEST_CALL_Plain(name) s.name(canvas, 0, 0, &rect, &size, &rect)
#define DUSK_TEST_CALL_Weighted(name) \
  s.name(canvas, 0, 0, 0x808080u, 0x808080u, &rect, &size, &rect)
// The list passes a name and a shape for each entry; the shape is pasted onto the macro name to
// choose the call, and any further fields are ignored. The name goes into the failure message.
#define DUSK_TEST_NOTHING_DONE(name, shape, ...) \
  EXPECT_EQ(DUSK_TEST_CALL_##shape(name), 0) << #name;
  // Expands to one check per member of the family, so a blit added to the list is tested here
  // without a change. The colour passes below work the same way but must report 1, where the blits
  // report 0.
  DUSK_BLIT_FAMILY(DUSK_TEST_NOTHING_DONE)
#undef DUSK_TEST_NOTHING_DONE
#undef DUSK_TEST_CALL_Weighted
#undef DUSK_TEST_CALL_Plain
#define DUSK_TEST_NOTHING_DONE(name, rule) EXPECT_EQ(s.name(0x10203040u), 1) << #name;
  DUSK_COLOR_PASSES(DUSK_TEST_NOTHING_DONE)
#undef DUSK_TEST_NOTHING_DONE
  ExpectTagged(canvas, 4, 4, 4);
}

// The moved-from handle as the source of every operation that reads one:
// nothing drawn, the canvas unchanged.
TEST(SurfaceValueTest, MovedFromSourceDrawsNothing) {
  // The roles are swapped from the test above: the handle without an implementation is now only
  // read, and the canvas is a real destination.
  const Surface gone = MovedFrom();
  Surface canvas = Tagged(4, 4, 4);
  const Rect rect{0, 0, 2, 2};
  const Size size{3, 3};
  const std::array<Point, 4> corners{Point{0, 0}, Point{3, 0}, Point{0, 3}, Point{3, 3}};
  DisplacementMap map;
  ASSERT_EQ(map.Create(4, 4), 0);
// Position 1, 1 lies inside the 4 by 4 canvas, so a canvas left unchanged is not explained by a
// start outside it.
#define DUSK_TEST_CALL_Plain(name) canvas.name(gone, 1, 1, nullptr, &size, nullptr)
#define DUSK_TEST_CALL_Weighted(name) \
  canvas.name(gone, 1, 1, 0x808080u, 0x808080u, nullptr, &size, nullptr)
#define DUSK_TEST_NOTHING_DONE(name, shape, ...) \
  EXPECT_EQ(DUSK_TEST_CALL_##shape(name), 0) << #name;
  // Runs the same list as the test before, now with the canvas as destination, so a new member of
  // the family is covered in both roles.
  DUSK_BLIT_FAMILY(DUSK_TEST_NOTHING_DONE)
#undef DUSK_TEST_NOTHING_DONE
#undef DUSK_TEST_CALL_Weighted
#undef DUSK_TEST_CALL_Plain
  EXPECT_EQ(canvas.BltByRate(gone, 0, 0, 128), 0);
  // A source without a picture is no error for a drawing call: the result is 0, the same as for a
  // missing destination.
  EXPECT_EQ(canvas.BltAuto(gone, 0, 0), 0);
  EXPECT_EQ(canvas.BltAnchored(gone, 0, 0, 0, 256), 0);
  EXPECT_EQ(canvas.BltAlphaFade(gone, 0, 0, 128), 0);
  EXPECT_EQ(canvas.QuadBltKeyed(gone, corners, corners), 0);
  // Null stands where the earlier test passed a rectangle, so the calls are also tried without a
  // source rectangle to go by.
  EXPECT_EQ(canvas.QuadBltKeyedFromRect(gone, nullptr, corners), 0);
  EXPECT_EQ(canvas.QuadBltKeyedToRect(gone, corners, &rect), 0);
  EXPECT_EQ(canvas.QuadBlt(gone, corners, corners), 0);
  EXPECT_EQ(canvas.QuadBltFromRect(gone, nullptr, corners), 0);
  EXPECT_EQ(canvas.QuadBltToRect(gone, corners, nullptr), 0);
  EXPECT_EQ(canvas.RotateBltKeyed(gone, nullptr, 1, 1, 64, 65536, 4), 0);
  EXPECT_EQ(canvas.RotateBlt(gone, nullptr, 1, 1, 64, 65536, 0), 0);
  EXPECT_EQ(canvas.BltDisplaced(gone, map, 0, 0), 0);
  // Unlike the drawing calls, the two that take alpha from a surface report 1 when it has no
  // picture.
  EXPECT_EQ(canvas.AlphaRamp(gone, 0, 255, 0, 255), 1);
  EXPECT_EQ(canvas.AlphaFromSurface(gone, 128), 1);
  // One check for all the calls above: each drew on the same canvas, so a pixel changed by any of
  // them and not put back shows up here.
  ExpectTagged(canvas, 4, 4, 4);
}

}  // namespace
}  // namespace dusk
