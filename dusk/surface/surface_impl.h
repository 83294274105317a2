// SurfaceImpl: the in-memory 32-bit picture behind every Surface handle, with
// the complete, ordered list of its operations. The blits are abstract here
// and computed by the two variants of blit/ (portable and packed); everything
// else runs the same code for both. The effects (alpha operations, quad-mapped,
// rotated and displacement blits, filters) are members of this class defined
// in effects/, and Load and Save are defined in this folder's load and save
// sources.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dusk/platform/types.h"

namespace dusk {

class Surface;
class DisplacementMap;  // effects/

// The working state of the blit in progress, written by ClipBlt and
// ClipBltMirror and read by the pixel loops.
struct BltState {
  Rect srcRect;   // source pixels read, after clipping
  Rect dstRect;   // destination pixels written, after clipping
  bool unscaled = true;
  // Stepping terms of the stretched form (error terms always negative).
  std::int32_t xError = 0;
  std::int32_t xFraction = 0;
  std::int32_t xDenominator = 0;
  std::int32_t xStep = 0;
  std::int32_t yError = 0;
  std::int32_t yFraction = 0;
  std::int32_t yDenominator = 0;
  std::int32_t yStep = 0;
};

class SurfaceImpl {
 public:
  SurfaceImpl();
  SurfaceImpl(const SurfaceImpl&) = delete;
  SurfaceImpl& operator=(const SurfaceImpl&) = delete;

  // The virtual operations, in their fixed order. Optional rectangles and
  // sizes are null pointers when absent (the whole surface, unscaled).

  // 1
  virtual std::int32_t Load(std::string fileName, bool flag);

  // 2-17: the blit family.
  virtual std::int32_t BltKeyed(const Surface& src, std::int32_t x, std::int32_t y,
                                const Rect* srcRect, const Size* dstSize, const Rect* clip) = 0;
  virtual std::int32_t Blt(const Surface& src, std::int32_t x, std::int32_t y,
                           const Rect* srcRect, const Size* dstSize, const Rect* clip) = 0;
  virtual std::int32_t BltKeyedHalf(const Surface& src, std::int32_t x, std::int32_t y,
                                    const Rect* srcRect, const Size* dstSize, const Rect* clip) = 0;
  virtual std::int32_t BltHalf(const Surface& src, std::int32_t x, std::int32_t y,
                               const Rect* srcRect, const Size* dstSize, const Rect* clip) = 0;
  virtual std::int32_t BltKeyedBlend(const Surface& src, std::int32_t x, std::int32_t y,
                                     std::uint32_t dstMul, std::uint32_t srcMul,
                                     const Rect* srcRect, const Size* dstSize, const Rect* clip) = 0;
  virtual std::int32_t BltBlend(const Surface& src, std::int32_t x, std::int32_t y,
                                std::uint32_t dstMul, std::uint32_t srcMul,
                                const Rect* srcRect, const Size* dstSize, const Rect* clip) = 0;
  virtual std::int32_t BltKeyedAdd(const Surface& src, std::int32_t x, std::int32_t y,
                                   const Rect* srcRect, const Size* dstSize, const Rect* clip) = 0;
  virtual std::int32_t BltAdd(const Surface& src, std::int32_t x, std::int32_t y,
                              const Rect* srcRect, const Size* dstSize, const Rect* clip) = 0;
  virtual std::int32_t BltKeyedSub(const Surface& src, std::int32_t x, std::int32_t y,
                                   const Rect* srcRect, const Size* dstSize, const Rect* clip) = 0;
  virtual std::int32_t BltSub(const Surface& src, std::int32_t x, std::int32_t y,
                              const Rect* srcRect, const Size* dstSize, const Rect* clip) = 0;
  virtual std::int32_t BltKeyedRgb(const Surface& src, std::int32_t x, std::int32_t y,
                                   const Rect* srcRect, const Size* dstSize, const Rect* clip) = 0;
  virtual std::int32_t BltRgb(const Surface& src, std::int32_t x, std::int32_t y,
                              const Rect* srcRect, const Size* dstSize, const Rect* clip) = 0;
  virtual std::int32_t BltAlphaBlend(const Surface& src, std::int32_t x, std::int32_t y,
                                     std::uint32_t dstMul, std::uint32_t srcMul,
                                     const Rect* srcRect, const Size* dstSize, const Rect* clip) = 0;
  virtual std::int32_t BltAlpha(const Surface& src, std::int32_t x, std::int32_t y,
                                const Rect* srcRect, const Size* dstSize, const Rect* clip) = 0;
  virtual std::int32_t BltKeyedKeepAlpha(const Surface& src, std::int32_t x, std::int32_t y,
                                         const Rect* srcRect, const Size* dstSize,
                                         const Rect* clip) = 0;
  virtual std::int32_t BltKeepAlpha(const Surface& src, std::int32_t x, std::int32_t y,
                                    const Rect* srcRect, const Size* dstSize, const Rect* clip) = 0;

  // 18-33: the same, reading the source mirrored left to right.
  virtual std::int32_t BltKeyedMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                      const Rect* srcRect, const Size* dstSize,
                                      const Rect* clip) = 0;
  virtual std::int32_t BltMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                 const Rect* srcRect, const Size* dstSize, const Rect* clip) = 0;
  virtual std::int32_t BltKeyedHalfMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                          const Rect* srcRect, const Size* dstSize,
                                          const Rect* clip) = 0;
  virtual std::int32_t BltHalfMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                     const Rect* srcRect, const Size* dstSize,
                                     const Rect* clip) = 0;
  virtual std::int32_t BltKeyedBlendMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                           std::uint32_t dstMul, std::uint32_t srcMul,
                                           const Rect* srcRect, const Size* dstSize,
                                           const Rect* clip) = 0;
  virtual std::int32_t BltBlendMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                      std::uint32_t dstMul, std::uint32_t srcMul,
                                      const Rect* srcRect, const Size* dstSize,
                                      const Rect* clip) = 0;
  virtual std::int32_t BltKeyedAddMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                         const Rect* srcRect, const Size* dstSize,
                                         const Rect* clip) = 0;
  virtual std::int32_t BltAddMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                    const Rect* srcRect, const Size* dstSize, const Rect* clip) = 0;
  virtual std::int32_t BltKeyedSubMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                         const Rect* srcRect, const Size* dstSize,
                                         const Rect* clip) = 0;
  virtual std::int32_t BltSubMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                    const Rect* srcRect, const Size* dstSize, const Rect* clip) = 0;
  virtual std::int32_t BltKeyedRgbMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                         const Rect* srcRect, const Size* dstSize,
                                         const Rect* clip) = 0;
  virtual std::int32_t BltRgbMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                    const Rect* srcRect, const Size* dstSize, const Rect* clip) = 0;
  virtual std::int32_t BltAlphaBlendMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                           std::uint32_t dstMul, std::uint32_t srcMul,
                                           const Rect* srcRect, const Size* dstSize,
                                           const Rect* clip) = 0;
  virtual std::int32_t BltAlphaMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                      const Rect* srcRect, const Size* dstSize,
                                      const Rect* clip) = 0;
  virtual std::int32_t BltKeyedKeepAlphaMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                               const Rect* srcRect, const Size* dstSize,
                                               const Rect* clip) = 0;
  virtual std::int32_t BltKeepAlphaMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                          const Rect* srcRect, const Size* dstSize,
                                          const Rect* clip) = 0;

  // 34-37
  virtual std::int32_t BltByRate(const Surface& src, std::int32_t x, std::int32_t y,
                                 std::int32_t rate, const Rect* srcRect, const Size* dstSize,
                                 const Rect* clip);
  virtual std::int32_t BltAuto(const Surface& src, std::int32_t x, std::int32_t y,
                               const Rect* srcRect, const Size* dstSize, const Rect* clip);
  virtual bool HasAlpha() const;
  virtual bool& AlphaFlag();

  // 38-39: alpha-channel operations.
  virtual std::int32_t AlphaRamp(const Surface& src, std::int32_t from, std::int32_t to,
                                 std::int32_t startLevel, std::int32_t endLevel, const Rect* rect);
  virtual std::int32_t AlphaFromSurface(const Surface& src, std::int32_t rate, const Rect* rect);

  // 40-45: quad-mapped blits. Points are numbered 0 top-left, 1 top-right,
  // 2 bottom-left, 3 bottom-right.
  virtual std::int32_t QuadBltKeyed(const Surface& src, const std::array<Point, 4>& srcPoints,
                                    const std::array<Point, 4>& dstPoints, const Rect* clip,
                                    std::uint8_t spanMode);
  virtual std::int32_t QuadBltKeyedFromRect(const Surface& src, const Rect* srcRect,
                                            const std::array<Point, 4>& dstPoints,
                                            const Rect* clip);
  virtual std::int32_t QuadBltKeyedToRect(const Surface& src,
                                          const std::array<Point, 4>& srcPoints,
                                          const Rect* dstRect, const Rect* clip);
  virtual std::int32_t QuadBlt(const Surface& src, const std::array<Point, 4>& srcPoints,
                               const std::array<Point, 4>& dstPoints, const Rect* clip,
                               std::uint8_t spanMode);
  virtual std::int32_t QuadBltFromRect(const Surface& src, const Rect* srcRect,
                                       const std::array<Point, 4>& dstPoints, const Rect* clip);
  virtual std::int32_t QuadBltToRect(const Surface& src, const std::array<Point, 4>& srcPoints,
                                     const Rect* dstRect, const Rect* clip);

  // 46-47: scaled (16.16) and turned (512 steps a turn) about an anchor.
  virtual std::int32_t RotateBltKeyed(const Surface& src, const Rect* srcRect, std::int32_t x,
                                      std::int32_t y, std::int32_t angle, std::int32_t scale,
                                      std::int32_t anchor, const Rect* clip);
  virtual std::int32_t RotateBlt(const Surface& src, const Rect* srcRect, std::int32_t x,
                                 std::int32_t y, std::int32_t angle, std::int32_t scale,
                                 std::int32_t anchor, const Rect* clip);

  // 48: kept so that the order of the operations stays fixed; does nothing.
  virtual std::int32_t ReservedOperation(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                         std::int32_t, std::int32_t);

  // 49
  virtual std::int32_t BltDisplaced(const Surface& src, const DisplacementMap& map,
                                    std::int32_t x, std::int32_t y, const Rect* srcRect,
                                    const Rect* clip);

  // 50-51: one constant color over a rectangle (computed by the variants).
  virtual std::int32_t AddColor(std::uint32_t color, const Rect* rect) = 0;
  virtual std::int32_t SubColor(std::uint32_t color, const Rect* rect) = 0;

  // 52-57: filters and alpha scaling.
  virtual std::int32_t Blur(const Rect* rect);
  virtual std::int32_t Mosaic(std::int32_t block, const Rect* rect);
  virtual std::int32_t Invert(const Rect* rect);
  virtual std::int32_t Brightness(std::int32_t rate, const Rect* rect);
  virtual std::int32_t ScaleAlpha(std::int32_t rate, const Rect* rect);
  virtual std::int32_t InvertAlpha(const Rect* rect);

  // 58-59
  virtual std::int32_t AlphaAt(std::int32_t x, std::int32_t y) const;
  virtual ~SurfaceImpl();

  // Non-virtual operations, the same for both variants.

  // Allocates width x height pixels, all 0. 1 when the size breaks the
  // surface rule (platform/picture_size.h: a side not positive, or pixels
  // and row table beyond signed 32-bit byte counts), or without memory.
  std::int32_t Create(std::int32_t width, std::int32_t height);
  std::int32_t Release();
  // Fills rect, clipped to the surface, or the whole surface; color
  // 0xFFFFFFFF selects the default fill 0. 1 when the surface is empty.
  std::int32_t Clear(std::uint32_t color, const Rect* rect);
  void GetSize(std::int32_t& width, std::int32_t& height) const;
  Pixel32 GetPixel(std::int32_t x, std::int32_t y) const;
  Pixel32* GetPixels() { return pixels_; }
  const Pixel32* GetPixels() const { return pixels_; }
  const Rect& SizeRect() const { return size_; }
  std::int32_t BytesPerRow() const { return bytesPerRow_; }
  // Entry y is the first pixel of row y; null when empty.
  Pixel32* const* RowTable() const { return rowTable_.get(); }
  Rect ClipToSize(const Rect* rect) const;
  void ClipToSize(Rect& out, const Rect* rect) const { out = ClipToSize(rect); }
  std::int32_t SetColorKey(std::int32_t red, std::int32_t green, std::int32_t blue);
  std::int32_t SetColorKeyAt(std::int32_t x, std::int32_t y);
  std::uint32_t GetColorKey() const { return colorKey_; }
  bool IsLoaded() const { return isLoaded_; }
  std::int32_t Save(std::string fileName, const Rect* rect) const;
  // Load keeping the picture's transparency (surface/surface.h).
  std::int32_t LoadWithAlpha(std::string_view fileName);
  // The whole surface as a kbi or PNG file (surface/surface.h).
  std::int32_t SaveKbi(std::string_view fileName, bool compress) const;
  std::int32_t SavePng(std::string_view fileName) const;
  // Fills the surface from the whole content of a kbi file (surface/kbi.h):
  // 0; 1 shorter than its header; 2 the header's size is not allowed
  // (PictureSizeAllowed) or the surface cannot be created at it; 3 the
  // pixel data does not match the header. Every failure
  // leaves the surface empty.
  std::int32_t LoadKbiContent(const std::uint8_t* content, std::size_t size);

  // Fills BltState for a blit of src placed at (x, y); 0 when something is
  // to be drawn, 1 when nothing is. Defined in blit/.
  std::int32_t ClipBlt(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                       const Size* dstSize, const Rect* clip);
  std::int32_t ClipBltMirror(const Surface& src, std::int32_t x, std::int32_t y,
                             const Rect* srcRect, const Size* dstSize, const Rect* clip);
  const BltState& GetBltState() const { return bltState_; }

 protected:
  // Create without clearing, for loaders that overwrite every pixel at once.
  std::int32_t Allocate(std::int32_t width, std::int32_t height);
  BltState& MutableBltState() { return bltState_; }
  std::int32_t LoadKbi(std::string_view fileName);
  void SetLoaded(bool loaded) { isLoaded_ = loaded; }

 private:
  std::unique_ptr<std::uint8_t[]> block_;
  Pixel32* pixels_ = nullptr;
  Rect size_;
  std::unique_ptr<Pixel32*[]> rowTable_;
  std::int32_t bytesPerRow_ = 0;
  std::uint32_t colorKey_ = 0;
  bool isLoaded_ = false;
  BltState bltState_;
  bool hasAlpha_ = false;
};

// Creates the variant for a processor level: SurfaceImplPlain for levels 1 and
// 2, SurfaceImplMmx for 3 and 4. Null when there is no memory. The variants
// live in blit/, which defines this function.
std::unique_ptr<SurfaceImpl> CreateSurfaceImpl(std::int32_t cpuLevel);

// Moves n pixels from s to d with memmove's result (the spans may overlap),
// in the vector form of the variant this processor gets, never through the C
// library's string instructions, whose speed on rows of a few kilobytes
// varies tenfold with the processor and the two addresses. For row copies
// outside the blits (Load, the batch path); blit/ defines it.
void MovePixels(Pixel32* d, const Pixel32* s, std::size_t n);

}  // namespace dusk
