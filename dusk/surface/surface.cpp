/*
 * Defines the default drawing rules of ISurface and forwards the calls on a Surface to the
 * implementation it owns. The defaults build on one another: a level becomes a pair of
 * multipliers, the source's HasAlpha picks an alpha or a keyed blit, and an anchor becomes a
 * top-left corner handed to the virtual BltByRate. Surface overrides BltByRate and BltAuto, so an
 * anchored draw on it follows the implementation's rate rule instead of the default. A handle may
 * hold no implementation, so forwarding methods test impl_ first and fall back to a fixed result.
 */
#include "dusk/surface/surface.h"

#include <algorithm>
#include <limits>

namespace dusk {

// ISurface defaults.

std::int32_t ISurface::BltKeyedLevel(const Surface& src, std::int32_t x, std::int32_t y,
                                     std::int32_t level, const Rect* srcRect, const Size* dstSize,
                                     const Rect* clip) {
  // Masking keeps each weight within its own byte: level 0x80 gives source 0x808080 and
  // destination 0x7F7F7F, which add up to 255 per channel. A level of 256 wraps to 0 and -1 to
  // 255.
  std::uint32_t l = static_cast<std::uint32_t>(level) & 0xFF;
  return BltKeyedBlend(src, x, y, DestinationMultiplier(l), SourceMultiplier(l), srcRect, dstSize,
                       clip);
}

std::int32_t ISurface::BltLevel(const Surface& src, std::int32_t x, std::int32_t y,
                                std::int32_t level, const Rect* srcRect, const Size* dstSize,
                                const Rect* clip) {
  // Without the mask a level of 256 would give 0x01010100, spilling above the red byte.
  std::uint32_t l = static_cast<std::uint32_t>(level) & 0xFF;
  return BltBlend(src, x, y, DestinationMultiplier(l), SourceMultiplier(l), srcRect, dstSize, clip);
}

std::int32_t ISurface::BltAlphaLevel(const Surface& src, std::int32_t x, std::int32_t y,
                                     std::int32_t level, const Rect* srcRect, const Size* dstSize,
                                     const Rect* clip) {
  std::uint32_t l = static_cast<std::uint32_t>(level) & 0xFF;
  return BltAlphaBlend(src, x, y, DestinationMultiplier(l), SourceMultiplier(l), srcRect, dstSize,
                       clip);
}

// A class that does not override this also draws nothing through the default BltAlphaLevel, which
// ends here.
std::int32_t ISurface::BltAlphaBlend(const Surface&, std::int32_t, std::int32_t, std::uint32_t,
                                     std::uint32_t, const Rect*, const Size*, const Rect*) {
  return 0;
}

std::int32_t ISurface::BltAlpha(const Surface&, std::int32_t, std::int32_t, const Rect*,
                                const Size*, const Rect*) {
  return 0;
}

std::int32_t ISurface::BltByRate(const Surface& src, std::int32_t x, std::int32_t y,
                                 std::int32_t level, const Rect* srcRect, const Size* dstSize,
                                 const Rect* clip) {
  // Must come before the level blits: they keep only the low byte, so 256 would draw as level 0.
  // It also lets 255 go through BltAuto, since a blend with weight 255 loses a little of each
  // channel. Negative levels are not caught here and wrap in those blits.
  if (level >= 255) return BltAuto(src, x, y, srcRect, dstSize, clip);
  if (src.HasAlpha()) return BltAlphaLevel(src, x, y, level, srcRect, dstSize, clip);
  return BltKeyedLevel(src, x, y, level, srcRect, dstSize, clip);
}

std::int32_t ISurface::BltAuto(const Surface& src, std::int32_t x, std::int32_t y,
                               const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  // The source decides, not this surface: its alpha bytes are used only when its HasAlpha says
  // they mean something, otherwise its colour key marks what to skip.
  if (src.HasAlpha()) return BltAlpha(src, x, y, srcRect, dstSize, clip);
  return BltKeyed(src, x, y, srcRect, dstSize, clip);
}

std::int32_t ISurface::BltAnchored(const Surface* src, std::int32_t x, std::int32_t y,
                                   std::int32_t anchor, std::int32_t level) {
  if (src == nullptr) return -1;
  std::int32_t w = 0;
  std::int32_t h = 0;
  src->GetSize(w, h);
  // Halves round toward minus infinity, as an arithmetic shift does.
  std::int64_t dx = 0, dy = 0;
  // dx and dy are the anchor's distance from the source's top-left corner and are subtracted from
  // the point. A 5 x 4 source with anchor 4 at (20, 20) starts at (15, 16); with anchor 0 it
  // starts at (18, 18).
  switch (anchor) {
    case 0:
      dx = w >> 1;
      dy = h >> 1;
      break;
    case 1:
      break;
    case 2:
      dx = w;
      break;
    case 3:
      dy = h;
      break;
    case 4:
      dx = w;
      dy = h;
      break;
    default:
      // Returns before any blit, so an unknown anchor leaves the destination unchanged.
      return -2;
  }
  // A corner beyond the 32-bit range stays at its end: the picture lies
  // wholly outside every surface there as well.
  auto place = [](std::int32_t at, std::int64_t by) {
    // The subtraction is done in 64 bits, where it cannot overflow. Only the lower end needs a
    // limit, because sizes are not negative and so cannot raise the coordinate: -2147483640 less
    // 100 becomes -2147483648.
    return static_cast<std::int32_t>(
        std::max<std::int64_t>(std::int64_t{at} - by, std::numeric_limits<std::int32_t>::min()));
  };
  // A virtual call, so the meaning of level is that of the object's own BltByRate.
  return BltByRate(*src, place(x, dx), place(y, dy), level, nullptr, nullptr, nullptr);
}

std::int32_t ISurface::AlphaAt(std::int32_t x, std::int32_t y) const {
  std::int32_t w = 0;
  std::int32_t h = 0;
  GetSize(w, h);
  // The far edges are exclusive: x equal to the width is outside. An empty surface has size 0 x 0,
  // so every point gives 0.
  return (x >= 0 && x < w && y >= 0 && y < h) ? 255 : 0;
}

// Surface.

Surface::Surface() : impl_(CreateSurfaceImpl(CpuLevel())) {}

Surface::~Surface() = default;

// Shape selects the matching parameter and argument lists by token pasting. The variadic part
// takes the list's remaining columns, which the header's version of this macro names but a
// definition does not need.
#define DUSK_HANDLE_BLIT(name, shape, ...)                  \
  std::int32_t Surface::name(DUSK_BLIT_PARAMS_##shape) {    \
    return impl_ ? impl_->name(DUSK_BLIT_ARGS_##shape) : 0; \
  }
// The header declares its members from this same list, so an entry added there gets both its
// declaration and its definition.
DUSK_BLIT_FAMILY(DUSK_HANDLE_BLIT)
#undef DUSK_HANDLE_BLIT

#define DUSK_HANDLE_COLOR_PASS(name, rule)                            \
  std::int32_t Surface::name(std::uint32_t color, const Rect* rect) { \
    return impl_ ? impl_->name(color, rect) : 1;                      \
  }
DUSK_COLOR_PASSES(DUSK_HANDLE_COLOR_PASS)
#undef DUSK_HANDLE_COLOR_PASS

std::int32_t Surface::BltAlphaFade(const Surface& src, std::int32_t x, std::int32_t y,
                                   std::int32_t level) {
  // Not masked, unlike BltAlphaLevel: the caller must keep the level within 0-255, or the
  // multiplication carries from one channel into the next.
  std::uint32_t l = static_cast<std::uint32_t>(level);
  return BltAlphaBlend(src, x, y, DestinationMultiplier(l), SourceMultiplier(l), nullptr, nullptr,
                       nullptr);
}

std::int32_t Surface::Mosaic(std::int32_t block, const Rect* rect) {
  return impl_ ? impl_->Mosaic(block, rect) : 0;
}

std::int32_t Surface::Invert(const Rect* rect) { return impl_ ? impl_->Invert(rect) : 0; }

void Surface::GetSize(std::int32_t& width, std::int32_t& height) const {
  if (impl_) {
    impl_->GetSize(width, height);
  } else {
    width = 0;
    height = 0;
  }
}

bool Surface::IsLoaded() const { return impl_ && impl_->IsLoaded(); }

bool Surface::HasAlpha() const { return impl_ && impl_->HasAlpha(); }

std::int32_t Surface::Clear(const Rect* rect) {
  // 0xFFFFFFFF does not mean opaque white here: the implementation's Clear takes it as a special
  // value, and the fill is 0.
  return impl_ ? impl_->Clear(0xFFFFFFFFu, rect) : 1;
}

// Replaces the default's 0-255 level with a 0-256 rate, so 255 is still a blend here, while the
// default already treats it as BltAuto.
std::int32_t Surface::BltByRate(const Surface& src, std::int32_t x, std::int32_t y,
                                std::int32_t rate, const Rect* srcRect, const Size* dstSize,
                                const Rect* clip) {
  return impl_ ? impl_->BltByRate(src, x, y, rate, srcRect, dstSize, clip) : 0;
}

std::int32_t Surface::BltAuto(const Surface& src, std::int32_t x, std::int32_t y,
                              const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return impl_ ? impl_->BltAuto(src, x, y, srcRect, dstSize, clip) : 0;
}

std::int32_t Surface::Load(std::string fileName, bool flag) {
  return impl_ ? impl_->Load(std::move(fileName), flag) : 1;
}

std::int32_t Surface::LoadRegion(std::string_view fileName, const Rect& region, Size* pictureSize) {
  // Reset before the implementation is tested, so that a handle without one also reports 0 x 0 and
  // no earlier size is left in the caller's variable.
  if (pictureSize != nullptr) *pictureSize = Size{};
  return impl_ ? impl_->LoadRegion(std::string(fileName), region, pictureSize) : 1;
}

std::int32_t Surface::LoadRegion(FileImage& file, const Rect& region, Size* pictureSize,
                                 const std::function<void()>& beforeWhole) {
  if (pictureSize != nullptr) *pictureSize = Size{};
  return impl_ ? impl_->LoadRegion(file, region, pictureSize, beforeWhole) : 1;
}

std::int32_t Surface::LoadPair(std::string, std::string, bool) { return 1; }

std::int32_t Surface::Release() { return impl_ ? impl_->Release() : 0; }

std::int32_t Surface::SetColorKey(std::int32_t red, std::int32_t green, std::int32_t blue) {
  return impl_ ? impl_->SetColorKey(red, green, blue) : 0;
}

// Without an implementation no point lies inside, hence 1; SetColorKey has no failure to report
// and gives 0 even then.
std::int32_t Surface::SetColorKeyAt(std::int32_t x, std::int32_t y) {
  return impl_ ? impl_->SetColorKeyAt(x, y) : 1;
}

std::int32_t Surface::Create(std::int32_t width, std::int32_t height, std::int32_t) {
  return impl_ ? impl_->Create(width, height) : 1;
}

std::int32_t Surface::AlphaAt(std::int32_t x, std::int32_t y) const {
  return impl_ ? impl_->AlphaAt(x, y) : 0;
}

// A missing implementation gives 1, the code for sizes that differ, since nothing was changed.
// ScaleAlpha, Brightness and InvertAlpha have no failure code and give 0.
std::int32_t Surface::AlphaRamp(const Surface& src, std::int32_t from, std::int32_t to,
                                std::int32_t startLevel, std::int32_t endLevel, const Rect* rect) {
  return impl_ ? impl_->AlphaRamp(src, from, to, startLevel, endLevel, rect) : 1;
}

std::int32_t Surface::ScaleAlpha(std::int32_t rate, const Rect* rect) {
  return impl_ ? impl_->ScaleAlpha(rate, rect) : 0;
}

std::int32_t Surface::AlphaFromSurface(const Surface& src, std::int32_t rate, const Rect* rect) {
  return impl_ ? impl_->AlphaFromSurface(src, rate, rect) : 1;
}

std::int32_t Surface::Brightness(std::int32_t rate, const Rect* rect) {
  return impl_ ? impl_->Brightness(rate, rect) : 0;
}

std::int32_t Surface::InvertAlpha(const Rect* rect) { return impl_ ? impl_->InvertAlpha(rect) : 0; }

std::int32_t Surface::Save(std::string_view fileName, const Rect* rect) const {
  return impl_ ? impl_->Save(std::string(fileName), rect)
               : static_cast<std::int32_t>(SaveResult::kEmptySurface);
}

// Overwrites out on both paths, so its earlier content does not matter, and returns that same
// object for use within an expression.
Rect& Surface::ClipToSize(Rect& out, const Rect* rect) const {
  out = impl_ ? impl_->ClipToSize(rect) : Rect{};
  return out;
}

}  // namespace dusk
