#include "blit/surface_impl_mmx.h"

namespace dusk {

std::int32_t SurfaceImplMmx::BltKeyed(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::Blt(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltKeyedHalf(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltHalf(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltKeyedBlend(const Surface&, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltBlend(const Surface&, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltKeyedAdd(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltAdd(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltKeyedSub(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltSub(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltKeyedRgb(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltRgb(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltAlphaBlend(const Surface&, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltAlpha(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltKeyedKeepAlpha(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltKeepAlpha(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltKeyedMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltKeyedHalfMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltHalfMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltKeyedBlendMirror(const Surface&, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltBlendMirror(const Surface&, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltKeyedAddMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltAddMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltKeyedSubMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltSubMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltKeyedRgbMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltRgbMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltAlphaBlendMirror(const Surface&, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltAlphaMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltKeyedKeepAlphaMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::BltKeepAlphaMirror(const Surface&, std::int32_t, std::int32_t, const Rect*, const Size*, const Rect*) { return 0; }
std::int32_t SurfaceImplMmx::AddColor(std::uint32_t, const Rect*) { return 1; }
std::int32_t SurfaceImplMmx::SubColor(std::uint32_t, const Rect*) { return 1; }

}  // namespace dusk
