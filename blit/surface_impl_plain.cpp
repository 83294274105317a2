#include "blit/surface_impl_plain.h"

namespace dusk {

std::int32_t SurfaceImplPlain::BltKeyed(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::Blt(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltKeyedHalf(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltHalf(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltKeyedBlend(const Surface&, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltBlend(const Surface&, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltKeyedAdd(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltAdd(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltKeyedSub(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltSub(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltKeyedRgb(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltRgb(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltAlphaBlend(const Surface&, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltAlpha(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltKeyedKeepAlpha(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltKeepAlpha(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltKeyedMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltKeyedHalfMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltHalfMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltKeyedBlendMirror(const Surface&, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltBlendMirror(const Surface&, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltKeyedAddMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltAddMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltKeyedSubMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltSubMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltKeyedRgbMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltRgbMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltAlphaBlendMirror(const Surface&, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltAlphaMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltKeyedKeepAlphaMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::BltKeepAlphaMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplPlain::AddColor(std::uint32_t, const Rect*) { return 1; }
std::int32_t SurfaceImplPlain::SubColor(std::uint32_t, const Rect*) { return 1; }

}  // namespace dusk
