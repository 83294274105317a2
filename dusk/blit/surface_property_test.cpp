// Property: whatever the rectangles, points and sizes (negative, huge, the
// ends of the 32-bit range, empty, inverted), the surface operations and the
// whole blit family of both variants write nothing outside the rectangle
// they may write, and (under the sanitizer build) nothing outside a surface.
// The effects have their own property test beside them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/blit_variants.h"

namespace dusk {
namespace {

using testing::Variant;

class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}

  std::int32_t Between(std::int32_t lo, std::int32_t hi) {
    return std::uniform_int_distribution<std::int32_t>(lo, hi)(engine_);
  }
  bool OneIn(std::int32_t n) { return Between(0, n - 1) == 0; }
  Pixel32 Pixel() { return static_cast<Pixel32>(engine_()); }

  // Mostly near the surfaces; sometimes far, or at the ends of the range.
  std::int32_t Coordinate() {
    switch (Between(0, 9)) {
      case 0:
        return Between(-5000, 5000);
      case 1:
        return Between(-3, 3) + (OneIn(2) ? 1 : -1) * (1 << 30);
      case 2:
        return OneIn(2) ? INT32_MIN : INT32_MAX;
      case 3:
        return OneIn(2) ? INT32_MIN + Between(0, 3) : INT32_MAX - Between(0, 3);
      default:
        return Between(-12, 30);
    }
  }
  // Now and then absent; otherwise any corners, inverted and empty ones too.
  std::optional<Rect> MaybeRect() {
    if (OneIn(5)) return std::nullopt;
    if (OneIn(3)) return Rect{Coordinate(), Coordinate(), Coordinate(), Coordinate()};
    const std::int32_t l = Between(-6, 24), t = Between(-6, 24);
    return Rect{l, t, l + Between(-3, 24), t + Between(-3, 24)};
  }
  std::optional<Size> MaybeSize() {
    if (OneIn(2)) return std::nullopt;
    if (OneIn(3)) return Size{Coordinate(), Coordinate()};
    return Size{Between(-3, 40), Between(-3, 40)};
  }

 private:
  std::mt19937 engine_;
};

template <typename T>
const T* Ptr(const std::optional<T>& v) {
  return v ? &*v : nullptr;
}

Rect Intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

using testing::kBlendBlitOps;
using testing::kBlitOps;

// One random call on d: its name and the rectangle it may write.
struct Trial {
  std::string name;
  Rect writable;
};

Trial RunOne(Random& rnd, SurfaceImpl& d, const Surface& src) {
  const Rect size = d.SizeRect();
  const std::optional<Rect> rect = rnd.MaybeRect();
  const Rect inRect = Intersect(rect ? *rect : size, size);
  const std::int32_t x = rnd.Coordinate(), y = rnd.Coordinate();
  const std::optional<Rect> srcRect = rnd.MaybeRect();
  const std::optional<Size> dstSize = rnd.MaybeSize();
  // A blit writes inside its clip and inside the placed rectangle, whose
  // size is the stretch size or else the source rectangle's.
  std::int32_t sw = 0, sh = 0;
  src.GetSize(sw, sh);
  const Rect shown = srcRect ? *srcRect : Rect{0, 0, sw, sh};
  const std::int64_t pw = dstSize ? dstSize->width : std::int64_t{shown.right} - shown.left;
  const std::int64_t ph = dstSize ? dstSize->height : std::int64_t{shown.bottom} - shown.top;
  const Rect placed{x, y, Clamp32(x + pw), Clamp32(y + ph)};
  const Rect blitWritable = Intersect(inRect, placed);
  const std::int32_t pick = rnd.Between(0, 9);
  if (pick < 5) {
    const std::size_t i = static_cast<std::size_t>(rnd.Between(0, std::size(kBlitOps) - 1));
    (d.*kBlitOps[i])(src, x, y, Ptr(srcRect), Ptr(dstSize), Ptr(rect));
    return {"blit " + std::to_string(i), blitWritable};
  }
  if (pick < 7) {
    const std::size_t i = static_cast<std::size_t>(rnd.Between(0, std::size(kBlendBlitOps) - 1));
    const std::uint32_t level = static_cast<std::uint32_t>(rnd.Between(0, 255)) * 0x010101u;
    (d.*kBlendBlitOps[i])(src, x, y, 0xFFFFFFu - level, level, Ptr(srcRect), Ptr(dstSize),
                          Ptr(rect));
    return {"blend blit " + std::to_string(i), blitWritable};
  }
  switch (pick) {
    case 7:
      d.BltByRate(src, x, y, rnd.OneIn(3) ? rnd.Coordinate() : rnd.Between(0, 256), Ptr(srcRect),
                  Ptr(dstSize), Ptr(rect));
      return {"BltByRate", blitWritable};
    case 8: {
      const Rect r = rect ? *rect : size;
      EXPECT_EQ(d.Clear(rnd.Pixel(), Ptr(rect)), 0);
      return {"Clear", Intersect(r, size)};
    }
    default:
      if (rnd.OneIn(2)) {
        d.AddColor(rnd.Pixel(), Ptr(rect));
      } else {
        d.SubColor(rnd.Pixel(), Ptr(rect));
      }
      return {"Add/SubColor", inRect};
  }
}

bool Inside(const Rect& r, std::int32_t x, std::int32_t y) {
  return !r.IsEmpty() && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

TEST(SurfacePropertyTest, NothingIsWrittenOutsideWhatAnOperationMayWrite) {
  for (Variant v : testing::Variants()) {
    Random rnd(20261221);
    for (int trial = 0; trial < 20000; ++trial) {
      std::unique_ptr<SurfaceImpl> dst = testing::MakeImpl(v);
      const std::int32_t w = rnd.Between(1, 20), h = rnd.Between(1, 20);
      std::vector<Pixel32> pixels(std::size_t(w) * h);
      for (Pixel32& p : pixels) p = rnd.Pixel();
      testing::Make(*dst, w, h, pixels);
      Surface src;
      std::vector<Pixel32> srcPixels(400);
      for (Pixel32& p : srcPixels) p = rnd.Pixel();
      testing::Make(src, rnd.Between(1, 20), rnd.Between(1, 20), srcPixels);
      if (rnd.OneIn(3)) {
        ASSERT_EQ(src.SetColorKeyAt(0, 0), 0);
      }
      if (rnd.OneIn(3)) src.GetImpl()->AlphaFlag() = true;
      const Trial t = RunOne(rnd, *dst, src);
      const std::vector<Pixel32> after = testing::PixelsOf(*dst);
      for (std::int32_t py = 0; py < h; ++py)
        for (std::int32_t px = 0; px < w; ++px) {
          if (Inside(t.writable, px, py)) continue;
          ASSERT_EQ(after[py * w + px], pixels[py * w + px])
              << testing::VariantName(v) << " " << t.name << " wrote (" << px << ", " << py
              << ") in trial " << trial;
        }
    }
  }
}

// Points and sizes that only read or measure: answers stay inside the
// surface, and sizes no surface may have are refused without allocating.
TEST(SurfacePropertyTest, HostilePointsAndSizesOnlyGetAnswers) {
  Random rnd(7);
  for (Variant v : testing::Variants()) {
    std::unique_ptr<SurfaceImpl> s = testing::MakeImpl(v);
    testing::Make(*s, 7, 5, std::vector<Pixel32>(35, 0x80123456u));
    for (int i = 0; i < 20000; ++i) {
      const std::int32_t x = rnd.Coordinate(), y = rnd.Coordinate();
      const bool in = x >= 0 && x < 7 && y >= 0 && y < 5;
      EXPECT_EQ(s->GetPixel(x, y), in ? 0x80123456u : 0u);
      EXPECT_EQ(s->SetColorKeyAt(x, y), in ? 0 : 1);
      // The pixels' alpha is 0x80; outside, 0.
      EXPECT_EQ(s->AlphaAt(x, y), in && s->HasAlpha() ? 0x80 : (in ? 255 : 0));
      const std::optional<Rect> r = rnd.MaybeRect();
      const Rect c = s->ClipToSize(Ptr(r));
      if (!c.IsEmpty()) {
        EXPECT_TRUE(c.left >= 0 && c.top >= 0 && c.right <= 7 && c.bottom <= 5);
      }
    }
    // Sizes beyond the surface rule: refused before any allocation.
    const std::pair<std::int32_t, std::int32_t> sizes[] = {
        {0, 0},
        {-1, 1},
        {1, -1},
        {INT32_MIN, INT32_MIN},
        {INT32_MAX, 1},
        {1, INT32_MAX},
        {INT32_MAX, INT32_MAX},
        {1 << 29, 1 << 29},
        {1, 178956971},
        {23170, 23170},
        {536870909, 1},
    };
    for (auto [w, h] : sizes) {
      std::unique_ptr<SurfaceImpl> t = testing::MakeImpl(v);
      EXPECT_EQ(t->Create(w, h), 1) << w << " x " << h;
      std::int32_t gw = -1, gh = -1;
      t->GetSize(gw, gh);
      EXPECT_EQ(gw, 0);
      EXPECT_EQ(gh, 0);
      EXPECT_EQ(t->Clear(0, nullptr), 1);
    }
  }
}

// The handle's own operations with rectangles and points: Clear, the
// anchored and rated blits, and Save of a rectangle anywhere (pixels
// outside the surface are written black, sizes beyond a file refused).
TEST(SurfacePropertyTest, HandleOperationsTakeAnyArguments) {
  Random rnd(99);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("dusk_prop_" + std::to_string(::getpid()) + ".bmp");
  for (int trial = 0; trial < 3000; ++trial) {
    Surface dst, src;
    const std::int32_t w = rnd.Between(1, 12), h = rnd.Between(1, 12);
    std::vector<Pixel32> pixels(std::size_t(w) * h);
    for (Pixel32& p : pixels) p = rnd.Pixel();
    testing::Make(dst, w, h, pixels);
    testing::Make(src, rnd.Between(1, 12), rnd.Between(1, 12),
                  std::vector<Pixel32>(144, rnd.Pixel()));
    const std::optional<Rect> rect = rnd.MaybeRect();
    // Only Clear and the clipped blit take the rectangle as their bound.
    bool bounded = true;
    switch (rnd.Between(0, 3)) {
      case 0:
        EXPECT_EQ(dst.Clear(Ptr(rect)), 0);
        break;
      case 1: {
        const std::int32_t anchor = rnd.Between(-1, 5);
        EXPECT_EQ(
            dst.BltAnchored(&src, rnd.Coordinate(), rnd.Coordinate(), anchor, rnd.Between(0, 255)),
            anchor >= 0 && anchor <= 4 ? 0 : -2);
        bounded = false;
        break;
      }
      case 2:
        dst.BltByRate(src, rnd.Coordinate(), rnd.Coordinate(), rnd.Between(0, 256),
                      Ptr(rnd.MaybeRect()), Ptr(rnd.MaybeSize()), Ptr(rect));
        break;
      default: {
        // Only rectangles whose file is small or that no file can hold.
        Rect r = rect ? *rect : Rect{0, 0, w, h};
        const std::int64_t rw = std::int64_t{r.right} - r.left;
        const std::int64_t rh = std::int64_t{r.bottom} - r.top;
        // A file of three bytes a pixel or more that passes 2^31 is refused.
        const double area = static_cast<double>(rw) * static_cast<double>(rh);
        if (rw > 0 && rh > 0 && area > 4096 && area * 3 < 2147483648.0) {
          r.right = r.left + 1;
          r.bottom = r.top + 1;
        }
        const std::int32_t result = dst.Save(file.string(), &r);
        EXPECT_TRUE(result == 0 || result == 1) << result;
        break;
      }
    }
    const std::vector<Pixel32> after = testing::PixelsOf(*dst.GetImpl());
    if (bounded && after != pixels) {
      const Rect allowed = Intersect(rect ? *rect : Rect{0, 0, w, h}, Rect{0, 0, w, h});
      for (std::int32_t py = 0; py < h; ++py)
        for (std::int32_t px = 0; px < w; ++px) {
          if (Inside(allowed, px, py)) continue;
          ASSERT_EQ(after[py * w + px], pixels[py * w + px]) << "trial " << trial;
        }
    }
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace dusk
