// Surfaces over the caller's memory: the views refused with their codes, the
// caller's pixels seen and written in place, the saved files of a wrapped
// surface equal to those of an owning one, and the operations that give a
// surface new pixels leaving the caller's memory alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "dusk/surface/surface.h"
#include "tests/support/test_folder.h"
#include "tests/support/wrapped_surfaces.h"

namespace dusk {
namespace {

using testing::kGapSentinel;
using testing::RowsOf;
using testing::WrappedMemory;

constexpr std::int32_t Code(WrapResult r) { return static_cast<std::int32_t>(r); }

TEST(WrapResultTest, ResultsKeepTheirCodesAndDistinctNames) {
  struct Case {
    WrapResult result;
    std::int32_t code;
    std::string_view name;
  } cases[] = {
      {WrapResult::kWrapped, 0, "wrapped"},
      {WrapResult::kNullPixels, 1, "null pixels"},
      {WrapResult::kSideNotPositive, 2, "side not positive"},
      {WrapResult::kStrideTooShort, 3, "stride below width"},
      {WrapResult::kTooLarge, 4, "too large"},
      {WrapResult::kSpanTooSmall, 5, "span too small"},
      {WrapResult::kNoMemory, 6, "no memory"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<std::int32_t>(c.result), c.code);
    EXPECT_EQ(WrapResultName(c.result), c.name);
  }
  EXPECT_EQ(WrapResultName(static_cast<WrapResult>(99)), "unknown");
}

TEST(WrapTest, BadViewsAreRefusedAndLeaveTheSurfaceAsItWas) {
  std::vector<Pixel32> memory(64, 7);
  const std::span<Pixel32> all(memory);
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    const char* what;
    std::span<Pixel32> pixels;
    std::int32_t width, height, stride;
    WrapResult result;
  } cases[] = {
      {"null pixels", std::span<Pixel32>(), 2, 2, 2, WrapResult::kNullPixels},
      {"zero width", all, 0, 2, 2, WrapResult::kSideNotPositive},
      {"negative height", all, 2, -1, 2, WrapResult::kSideNotPositive},
      {"stride below width", all, 5, 2, 4, WrapResult::kStrideTooShort},
      {"negative stride", all, 1, 1, -1, WrapResult::kStrideTooShort},
      {"row beyond 2^31 bytes", all, 1, 1, kMax / 4 + 1, WrapResult::kTooLarge},
      {"rows beyond 2^31 bytes", all, 1, 1 << 20, 1 << 10, WrapResult::kTooLarge},
      // (height - 1) x stride + width = 3 x 20 + 5 = 65 pixels, one more than held.
      {"one pixel short", all, 5, 4, 20, WrapResult::kSpanTooSmall},
      {"short by the width", all.first(3), 4, 1, 4, WrapResult::kSpanTooSmall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Surface s;
    ASSERT_EQ(s.Create(3, 2), 0);
    ASSERT_EQ(s.GetImpl()->Clear(0x11223344u, nullptr), 0);
    EXPECT_EQ(s.Wrap(c.pixels, c.width, c.height, c.stride), Code(c.result));
    std::int32_t w = 0, h = 0;
    s.GetSize(w, h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_FALSE(s.IsWrapped());
    EXPECT_EQ(s.GetImpl()->GetPixel(2, 1), 0x11223344u);
  }
  // Exactly enough: the last row needs only its width.
  Surface s;
  EXPECT_EQ(s.Wrap(all.first(65 - 1), 4, 4, 20), Code(WrapResult::kWrapped));
  EXPECT_TRUE(s.IsWrapped());
  for (std::int32_t v : memory) EXPECT_EQ(v, 7);
}

TEST(WrapTest, TheSurfaceShowsAndWritesTheCallersRows) {
  // 3 x 2 pixels in rows of 5: pixel (x, y) is at y x 5 + x.
  std::vector<Pixel32> memory(10, kGapSentinel);
  memory[0] = 0x00010203u;
  memory[2] = 0x00AABBCCu;
  memory[6] = 0x01000001u;
  Surface s;
  s.SetColorKey(1, 2, 3);
  ASSERT_EQ(s.Wrap(memory, 3, 2, 5), 0);
  std::int32_t w = 0, h = 0;
  s.GetSize(w, h);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_FALSE(s.IsLoaded());
  EXPECT_FALSE(s.HasAlpha());
  EXPECT_EQ(s.GetImpl()->BytesPerRow(), 20);
  EXPECT_EQ(s.GetImpl()->GetPixels(), memory.data());
  EXPECT_EQ(s.GetImpl()->GetColorKey(), 0x00010203u);  // kept
  EXPECT_EQ(s.GetImpl()->GetPixel(2, 0), 0x00AABBCCu);
  EXPECT_EQ(s.GetImpl()->GetPixel(1, 1), 0x01000001u);
  EXPECT_EQ(s.GetImpl()->GetPixel(3, 0), 0u);  // a gap pixel is outside the surface
  EXPECT_EQ(s.AlphaAt(0, 0), 0);               // the key
  EXPECT_EQ(s.AlphaAt(1, 1), 255);
  EXPECT_EQ(s.SetColorKeyAt(2, 0), 0);
  EXPECT_EQ(s.GetImpl()->GetColorKey(), 0x00AABBCCu);

  // Writes land in the caller's rows, never in the gap after them.
  ASSERT_EQ(s.GetImpl()->Clear(0x00FFFFFFu, nullptr), 0);
  const Pixel32 g = kGapSentinel, f = 0x00FFFFFFu;
  EXPECT_EQ(memory, (std::vector<Pixel32>{f, f, f, g, g, f, f, f, g, g}));
  const Rect corner{1, 1, 9, 9};
  ASSERT_EQ(s.Clear(&corner), 0);
  EXPECT_EQ(memory, (std::vector<Pixel32>{f, f, f, g, g, f, 0, 0, g, g}));
}

// The files of a wrapped surface are those of an owning surface of its
// pixels, for every writer.
TEST(WrapTest, SavedFilesAreThoseOfAnOwningSurface) {
  const testing::ScratchFolder folder("wrap-save");
  constexpr std::int32_t kW = 7, kH = 5;
  std::vector<Pixel32> pixels(kW * kH);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = static_cast<Pixel32>(0x9E3779B9u * (i + 1));
  }
  WrappedMemory memory(kW, kH, kW + 3, pixels);
  Surface wrapped, owned;
  ASSERT_EQ(memory.WrapInto(*wrapped.GetImpl()), 0);
  testing::MakeOwned(*owned.GetImpl(), kW, kH, pixels);
  const Rect part{-2, 1, 5, 9};  // reaches outside: those pixels are black
  struct Writer {
    const char* name;
    std::int32_t (*write)(const Surface&, const std::string&, const Rect*);
  } writers[] = {
      {"whole.bmp", [](const Surface& s, const std::string& n, const Rect*) { return s.Save(n); }},
      {"part.bmp",
       [](const Surface& s, const std::string& n, const Rect* r) { return s.Save(n, r); }},
      {"raw.kbi", [](const Surface& s, const std::string& n, const Rect*) { return s.SaveKbi(n); }},
      {"lzss.kbi",
       [](const Surface& s, const std::string& n, const Rect*) { return s.SaveKbi(n, true); }},
#ifndef _WIN32
      {"whole.png",
       [](const Surface& s, const std::string& n, const Rect*) { return s.SavePng(n); }},
#endif
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    const std::string a = (folder.path() / ("wrapped-" + std::string(w.name))).string();
    const std::string b = (folder.path() / ("owned-" + std::string(w.name))).string();
    ASSERT_EQ(w.write(wrapped, a, &part), 0);
    ASSERT_EQ(w.write(owned, b, &part), 0);
    EXPECT_EQ(testing::ReadWholeFile(a), testing::ReadWholeFile(b));
  }
  EXPECT_TRUE(memory.GapsIntact());
  EXPECT_EQ(memory.Pixels(), pixels);
}

// Create, Load, LoadWithAlpha, LoadFromMemory, LoadRegion, a second Wrap and
// Release give the surface pixels of its own or none; the caller's memory
// keeps what it held, and is never freed (the sanitizer would see a free of
// a vector's block).
TEST(WrapTest, OperationsThatGiveNewPixelsDetachFromTheCallersMemory) {
  const testing::ScratchFolder folder("wrap-detach");
  const std::string bmp = (folder.path() / "one.bmp").string();
  {
    Surface red;
    ASSERT_EQ(red.Create(2, 2), 0);
    ASSERT_EQ(red.GetImpl()->Clear(0x00FF0000u, nullptr), 0);
    ASSERT_EQ(red.Save(bmp), 0);
  }
  const testing::Bytes file = testing::ReadWholeFile(bmp);
  const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(file.data()),
                                         file.size());
  const std::string missing = (folder.path() / "missing.bmp").string();
  struct Case {
    const char* what;
    std::int32_t (*run)(Surface&, const std::string&, const std::string&,
                        std::span<const std::byte>);
    bool filled;
  } cases[] = {
      {"Create",
       [](Surface& s, const std::string&, const std::string&, std::span<const std::byte>) {
         return s.Create(2, 2);
       },
       true},
      {"Load",
       [](Surface& s, const std::string& f, const std::string&, std::span<const std::byte>) {
         return s.Load(f);
       },
       true},
      {"failed Load",
       [](Surface& s, const std::string&, const std::string& m, std::span<const std::byte>) {
         return s.Load(m) == 1 ? 0 : -1;
       },
       false},
      {"LoadWithAlpha",
       [](Surface& s, const std::string& f, const std::string&, std::span<const std::byte>) {
         return s.LoadWithAlpha(f);
       },
       true},
      {"LoadFromMemory",
       [](Surface& s, const std::string&, const std::string&, std::span<const std::byte> b) {
         return s.LoadFromMemory(b);
       },
       true},
      {"failed LoadFromMemory",
       [](Surface& s, const std::string&, const std::string&, std::span<const std::byte> b) {
         return s.LoadFromMemory(b.first(20)) == 1 ? 0 : -1;
       },
       false},
      {"LoadWithAlphaFromMemory",
       [](Surface& s, const std::string&, const std::string&, std::span<const std::byte> b) {
         return s.LoadWithAlphaFromMemory(b);
       },
       true},
      {"LoadRegion",
       [](Surface& s, const std::string& f, const std::string&, std::span<const std::byte>) {
         return s.LoadRegion(f, Rect{0, 0, 1, 1});
       },
       true},
      {"Release",
       [](Surface& s, const std::string&, const std::string&, std::span<const std::byte>) {
         return s.Release();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Pixel32> pixels(4, 0x00123456u);
    WrappedMemory memory(2, 2, 3, pixels);
    Surface s;
    ASSERT_EQ(memory.WrapInto(*s.GetImpl()), 0);
    ASSERT_EQ(c.run(s, bmp, missing, bytes), 0);
    EXPECT_FALSE(s.IsWrapped());
    EXPECT_EQ(s.GetImpl()->GetPixels() != nullptr, c.filled);
    if (c.filled) {
      // The surface's own pixels take the writes now.
      ASSERT_EQ(s.GetImpl()->Clear(0x00ABCDEFu, nullptr), 0);
      EXPECT_EQ(s.GetImpl()->BytesPerRow(), s.GetImpl()->SizeRect().right * 4);
    }
    EXPECT_EQ(memory.Pixels(), pixels);
    EXPECT_TRUE(memory.GapsIntact());
  }
  // A second Wrap shows the new memory and leaves the first alone.
  std::vector<Pixel32> first(4, 1), second(6, 2);
  Surface s;
  ASSERT_EQ(s.Wrap(first, 2, 2, 2), 0);
  ASSERT_EQ(s.Wrap(second, 3, 2, 3), 0);
  ASSERT_EQ(s.GetImpl()->Clear(9, nullptr), 0);
  EXPECT_EQ(first, std::vector<Pixel32>(4, 1));
  EXPECT_EQ(second, std::vector<Pixel32>(6, 9));
}

}  // namespace
}  // namespace dusk
