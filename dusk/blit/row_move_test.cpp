// Pixel moves in every form against a byte-wise reference, and unscaled Blt
// of both variants, whose rows are such moves, with expectations from the
// copy rule: the destination rectangle gets the source pixels, nothing else
// changes, and rows of a surface blitted onto itself move as with memmove, top
// row first.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "dusk/blit/row_move.h"
#include "tests/support/blit_variants.h"
#if defined(__SSE2__)
#include "dusk/platform/vec_sse2.h"
#endif

namespace dusk {
namespace {

using testing::Make;
using testing::Variant;

using MoveFn = void (*)(Pixel32*, const Pixel32*, std::size_t);

template <class Row>
void Move(Pixel32* d, const Pixel32* s, std::size_t n) {
  Row{}(d, s, n);
}

struct Form {
  const char* name;
  MoveFn move;
};

const Form kForms[] = {
    {"PixelBlock", &Move<blit::MoveRow<blit::PixelBlock>>},
    {"portable row", &Move<blit::PortableMoveRow>},
#if defined(__SSE2__)
    {"Vec128", &Move<blit::MoveRow<sse2::Vec128>>},
#endif
    {"MovePixels", &MovePixels},
};

// memmove's meaning spelled out: every source byte is read before any
// destination byte is written.
void ReferenceMove(Pixel32* d, const Pixel32* s, std::size_t n) {
  const auto* from = reinterpret_cast<const unsigned char*>(s);
  const std::vector<unsigned char> bytes(from, from + n * sizeof(Pixel32));
  auto* to = reinterpret_cast<unsigned char*>(d);
  for (std::size_t i = 0; i < bytes.size(); ++i) to[i] = bytes[i];
}

// Lengths 0-67 pixels (every tail of two blocks of every form), source and
// destination at any pixel offset, in two buffers or in one with the spans up
// to nine pixels apart either way (overlapping by less than a block too).
struct MoveCase {
  std::size_t n;
  std::size_t src;
  std::size_t dst;
  bool sameBuffer;
};

std::vector<MoveCase> MoveCases() {
  std::mt19937 gen(12);
  std::vector<MoveCase> cases;
  for (int i = 0; i < 3000; ++i) {
    MoveCase c{gen() % 68, 16 + gen() % 8, 0, gen() % 3 != 0};
    c.dst = c.sameBuffer ? c.src + gen() % 19 - 9 : gen() % 8;
    cases.push_back(c);
  }
  return cases;
}

TEST(RowMoveTest, EveryFormMovesAsMemmoveDoes) {
  constexpr std::size_t kSize = 67 + 2 * 24;
  std::mt19937 gen(5);
  for (const MoveCase& c : MoveCases()) {
    std::vector<Pixel32> src(kSize), dst(kSize);
    for (Pixel32& p : src) p = gen();
    for (Pixel32& p : dst) p = gen();
    std::vector<Pixel32>& to = c.sameBuffer ? src : dst;
    std::vector<Pixel32> expected = to;
    const std::vector<Pixel32>& fromExpected = c.sameBuffer ? expected : src;
    ReferenceMove(expected.data() + c.dst, fromExpected.data() + c.src, c.n);
    for (const Form& form : kForms) {
      std::vector<Pixel32> s = src, d = dst;
      std::vector<Pixel32>& out = c.sameBuffer ? s : d;
      form.move(out.data() + c.dst, s.data() + c.src, c.n);
      ASSERT_EQ(out, expected) << form.name << ": " << c.n << " pixels from " << c.src << " to "
                               << c.dst << (c.sameBuffer ? " in one buffer" : "");
    }
  }
}

class RowMoveBltTest : public ::testing::TestWithParam<Variant> {};

// Source rectangles of widths 1-67 from any column, placed at any column.
TEST_P(RowMoveBltTest, UnscaledBltCopiesTheRectangleOnly) {
  std::mt19937 gen(21);
  Surface src;
  std::vector<Pixel32> srcPixels(80 * 3);
  for (Pixel32& p : srcPixels) p = gen();
  Make(src, 80, 3, srcPixels);
  for (int i = 0; i < 300; ++i) {
    const std::int32_t w = 1 + std::int32_t(gen() % 67);
    const std::int32_t left = std::int32_t(gen() % std::uint32_t(80 - w + 1));
    const std::int32_t x = std::int32_t(gen() % std::uint32_t(80 - w + 1));
    const Rect srcRect{left, 0, left + w, 3};
    auto dst = testing::MakeImpl(GetParam());
    std::vector<Pixel32> before(80 * 4);
    for (Pixel32& p : before) p = gen();
    Make(*dst, 80, 4, before);
    dst->Blt(src, x, 1, &srcRect, nullptr, nullptr);
    std::vector<Pixel32> expected = before;
    for (std::int32_t y = 0; y < 3; ++y) {
      for (std::int32_t j = 0; j < w; ++j) {
        expected[(y + 1) * 80 + x + j] = srcPixels[y * 80 + left + j];
      }
    }
    ASSERT_EQ(testing::PixelsOf(*dst), expected) << w << " pixels from " << left << " to " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, RowMoveBltTest, ::testing::ValuesIn(testing::Variants()),
                         [](const auto& info) { return testing::VariantName(info.param); });

// A surface blitted onto itself (the variant Surface chooses for this
// processor): each destination row is moved from the rows as they are when
// its turn comes, top row first.
TEST(RowMoveBltTest, OverlappingSelfBltMovesRowByRowFromTheTop) {
  constexpr std::int32_t kW = 37, kH = 6;
  struct Shift {
    std::int32_t dx, dy;
  };
  const Shift shifts[] = {{1, 0}, {-1, 0}, {3, 0}, {-5, 0},  {9, 0},
                          {0, 1}, {0, -1}, {2, 1}, {-3, -2}, {17, 2}};
  std::mt19937 gen(3);
  for (const Shift& shift : shifts) {
    std::vector<Pixel32> pixels(kW * kH);
    for (Pixel32& p : pixels) p = gen();
    Surface s;
    Make(s, kW, kH, pixels);
    s.Blt(s, shift.dx, shift.dy);
    std::vector<Pixel32>& expected = pixels;
    for (std::int32_t y = std::max(0, shift.dy); y < std::min(kH, kH + shift.dy); ++y) {
      const std::int32_t left = std::max(0, shift.dx);
      const std::int32_t right = std::min(kW, kW + shift.dx);
      const Pixel32* from = &expected[(y - shift.dy) * kW + left - shift.dx];
      const std::vector<Pixel32> row(from, from + (right - left));
      std::copy(row.begin(), row.end(), &expected[y * kW + left]);
    }
    ASSERT_EQ(testing::PixelsOf(*s.GetImpl()), expected) << shift.dx << "," << shift.dy;
  }
}

}  // namespace
}  // namespace dusk
