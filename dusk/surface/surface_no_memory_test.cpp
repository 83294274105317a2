// What a Surface does without memory: nothrow allocations fail on demand in
// this program.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "dusk/surface/surface.h"
#include "tests/support/no_memory_for_tests.h"
#include "tests/support/test_folder.h"

namespace dusk {
namespace {

using platform::testing::NoMemory;

TEST(SurfaceNoMemoryTest, HandleWithoutImplementationActsEmpty) {
  std::unique_ptr<Surface> s;
  {
    NoMemory scope;
    s = std::make_unique<Surface>();
  }
  ASSERT_EQ(s->GetImpl(), nullptr);
  EXPECT_EQ(s->Create(4, 4), 1);
  EXPECT_EQ(s->Load("anything.bmp"), 1);
  EXPECT_EQ(s->LoadWithAlpha("anything.bmp"), 6);  // LoadFailure::kNoMemory
  EXPECT_EQ(s->SetColorKeyAt(0, 0), 1);
  EXPECT_EQ(s->Clear(), 1);
  std::int32_t w = -1, h = -1;
  s->GetSize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_FALSE(s->IsLoaded());
  EXPECT_FALSE(s->HasAlpha());
  EXPECT_EQ(s->AlphaAt(0, 0), 0);
  Rect out{1, 2, 3, 4};
  EXPECT_TRUE(s->ClipToSize(out).IsEmpty());
  EXPECT_EQ(s->Save("never-written.bmp"), static_cast<std::int32_t>(SaveResult::kEmptySurface));

  Surface canvas;
  ASSERT_EQ(canvas.Create(4, 4), 0);
  ASSERT_EQ(canvas.Clear(0x12345678), 0);
  // As a source it draws nothing; as a destination nothing happens.
  EXPECT_EQ(canvas.Blt(*s, 0, 0), 0);
  EXPECT_EQ(canvas.BltAuto(*s, 0, 0), 0);
  EXPECT_EQ(s->Blt(canvas, 0, 0), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(canvas.GetImpl()->GetPixels()[i], 0x12345678u);
}

// Every operation of the family on a handle without implementation: nothing
// done, 0 for a blit and 1 for a colour pass, and no access to the missing
// implementation.
TEST(SurfaceNoMemoryTest, FamilyOnHandleWithoutImplementationDoesNothing) {
  std::unique_ptr<Surface> s;
  {
    NoMemory scope;
    s = std::make_unique<Surface>();
  }
  ASSERT_EQ(s->GetImpl(), nullptr);
  Surface src;
  ASSERT_EQ(src.Create(2, 2), 0);
  const Rect rect{0, 0, 1, 1};
  const Size size{3, 3};
#define DUSK_TEST_CALL_Plain(name) s->name(src, 0, 0, &rect, &size, &rect)
#define DUSK_TEST_CALL_Weighted(name) s->name(src, 0, 0, 0x808080u, 0x808080u, &rect, &size, &rect)
#define DUSK_TEST_NOTHING_DONE(name, shape, ...) \
  EXPECT_EQ(DUSK_TEST_CALL_##shape(name), 0) << #name;
  DUSK_BLIT_FAMILY(DUSK_TEST_NOTHING_DONE)
#undef DUSK_TEST_NOTHING_DONE
#undef DUSK_TEST_CALL_Weighted
#undef DUSK_TEST_CALL_Plain
#define DUSK_TEST_NOTHING_DONE(name, rule) EXPECT_EQ(s->name(0x10203040u, nullptr), 1) << #name;
  DUSK_COLOR_PASSES(DUSK_TEST_NOTHING_DONE)
#undef DUSK_TEST_NOTHING_DONE
}

TEST(SurfaceNoMemoryTest, CreateWithoutMemoryLeavesTheSurfaceEmpty) {
  Surface s;
  ASSERT_NE(s.GetImpl(), nullptr);
  ASSERT_EQ(s.Create(8, 8), 0);
  {
    NoMemory scope;
    EXPECT_EQ(s.Create(16, 16), 1);
  }
  EXPECT_EQ(s.GetImpl()->GetPixels(), nullptr);
  EXPECT_TRUE(s.GetImpl()->SizeRect().IsEmpty());
  EXPECT_EQ(s.Create(2, 2), 0);  // and it recovers once memory is back
}

// Clone without memory for the new implementation or for its pixels gives
// nothing and leaves the original as it was.
TEST(SurfaceNoMemoryTest, CloneWithoutMemoryGivesNothing) {
  Surface original;
  ASSERT_EQ(original.CreateFilled(3, 2, 0xFF102030u), 0);
  for (bool emptySource : {false, true}) {
    Surface empty;
    const Surface& source = emptySource ? empty : original;
    std::optional<Surface> copy;
    {
      NoMemory scope;
      copy = source.Clone();
    }
    EXPECT_FALSE(copy.has_value()) << emptySource;
  }
  for (Pixel32 p : original.Pixels()) EXPECT_EQ(p, 0xFF102030u);
  EXPECT_TRUE(original.Clone().has_value());
}

// LoadWithAlpha names the cause where Load's 1 and 2 cannot: both routes
// report no memory as LoadFailure::kNoMemory and recover once it is back.
TEST(SurfaceNoMemoryTest, LoadWithAlphaReportsNoMemory) {
  testing::ScratchFolder folder("no-memory-load");
  const std::string bmp = (folder.path() / "a.bmp").string();
  const std::string kbi = (folder.path() / "a.kbi").string();
  Surface picture;
  ASSERT_EQ(picture.Create(2, 1), 0);
  ASSERT_EQ(picture.Save(bmp), 0);
  ASSERT_EQ(picture.SaveKbi(kbi), 0);
  for (const std::string& name : {bmp, kbi}) {
    SCOPED_TRACE(name);
    Surface s;
    {
      NoMemory scope;
      EXPECT_EQ(s.LoadWithAlpha(name), static_cast<std::int32_t>(LoadFailure::kNoMemory));
    }
    EXPECT_FALSE(s.IsLoaded());
    EXPECT_EQ(s.GetImpl()->GetPixels(), nullptr);
    EXPECT_EQ(s.LoadWithAlpha(name), 0);
  }
}

}  // namespace
}  // namespace dusk

namespace dusk {
namespace {

// Without memory for its row table a view is refused and the surface keeps
// what it had; a handle without implementation refuses views and bytes.
TEST(SurfaceNoMemoryTest, WrapAndLoadFromMemoryWithoutMemory) {
  std::vector<Pixel32> memory(6, 5);
  Surface s;
  ASSERT_EQ(s.Create(2, 2), 0);
  ASSERT_EQ(s.GetImpl()->Clear(0x00010203u, nullptr), 0);
  {
    NoMemory scope;
    EXPECT_EQ(s.Wrap(memory, 3, 2, 3), static_cast<std::int32_t>(WrapResult::kNoMemory));
  }
  EXPECT_FALSE(s.IsWrapped());
  EXPECT_EQ(s.GetImpl()->GetPixel(1, 1), 0x00010203u);

  std::unique_ptr<Surface> empty;
  {
    NoMemory scope;
    empty = std::make_unique<Surface>();
  }
  ASSERT_EQ(empty->GetImpl(), nullptr);
  EXPECT_EQ(empty->Wrap(memory, 3, 2, 3), static_cast<std::int32_t>(WrapResult::kNoMemory));
  EXPECT_FALSE(empty->IsWrapped());
  const std::byte bytes[4] = {};
  EXPECT_EQ(empty->LoadFromMemory(bytes), 1);
  EXPECT_EQ(empty->LoadWithAlphaFromMemory(bytes),
            static_cast<std::int32_t>(LoadFailure::kNoMemory));
}

}  // namespace
}  // namespace dusk
