// A source handle whose implementation could not be allocated is a source
// with nothing to draw. Nothrow allocations fail on demand in this process;
// every replaceable form is routed to the C heap so that they stay paired.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "blit/blit.h"

namespace {
bool g_failNothrow = false;

void* Allocate(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* TryAllocate(std::size_t n) noexcept {
  return g_failNothrow ? nullptr : std::malloc(n == 0 ? 1 : n);
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return TryAllocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return TryAllocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace dusk {
namespace {

TEST(BlitNoMemoryTest, SourceWithoutImplementationDrawsNothing) {
  g_failNothrow = true;
  Surface hollow;
  g_failNothrow = false;
  ASSERT_EQ(hollow.GetImpl(), nullptr);

  Surface canvas;
  ASSERT_EQ(canvas.Create(8, 8), 0);
  SurfaceImpl& dst = *canvas.GetImpl();
  EXPECT_EQ(dst.ClipBlt(hollow, 0, 0, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(dst.ClipBltMirror(hollow, 0, 0, nullptr, nullptr, nullptr), 1);
  const Rect part{0, 0, 2, 2};
  const Size size{4, 4};
  EXPECT_EQ(dst.ClipBlt(hollow, 0, 0, &part, &size, nullptr), 1);
  EXPECT_EQ(canvas.Blt(hollow, 0, 0), 0);
  EXPECT_EQ(canvas.BltKeyed(hollow, 0, 0, &part, &size), 0);
  EXPECT_EQ(dst.BltAlphaBlendMirror(hollow, 0, 0, 0, 0xFFFFFF, nullptr, nullptr, nullptr), 0);
  for (std::int32_t y = 0; y < 8; ++y) {
    for (std::int32_t x = 0; x < 8; ++x) EXPECT_EQ(dst.GetPixel(x, y), 0u);
  }
}

}  // namespace
}  // namespace dusk
