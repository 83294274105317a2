// Surfaces: what this folder offers. ISurface is the public contract of a
// surface, Surface the handle that owns one SurfaceImpl chosen for the
// processor, CpuLevel the processor level that chooses it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dusk/platform/picture_size.h"
#include "dusk/platform/types.h"
#include "dusk/surface/surface_impl.h"

namespace dusk {

// The limit on the pixels of a picture loaded from a file (default 2^27,
// 16384 x 8192), and the test a loader applies before it allocates:
// SetPictureLimit(pixels), PictureLimit(), PictureSizeAllowed(width, height).
// platform/picture_size.h gives the rules; any thread may call them.
using platform::PictureLimit;
using platform::PictureSizeAllowed;
using platform::SetPictureLimit;

// 1 no CPUID, 2 CPUID without MMX, 3 MMX, 4 MMX and conditional moves.
// Computed once per process.
std::int32_t CpuLevel();

// The level a processor with these features has.
std::int32_t CpuLevelFromFeatures(bool hasCpuid, std::uint32_t cpuidEdx);

// An opacity level 0-255 as the pair of per-channel multipliers.
constexpr std::uint32_t SourceMultiplier(std::uint32_t level) { return level * 0x010101u; }
constexpr std::uint32_t DestinationMultiplier(std::uint32_t level) {
  return 0xFFFFFFu - level * 0x010101u;
}

class ISurface {
 public:
  virtual ~ISurface() = default;
  virtual std::int32_t GetKind() const { return 0; }
  virtual std::int32_t BltKeyed(const Surface& src, std::int32_t x, std::int32_t y,
                                const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                                const Rect* clip = nullptr) = 0;
  virtual std::int32_t Blt(const Surface& src, std::int32_t x, std::int32_t y,
                           const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                           const Rect* clip = nullptr) = 0;
  // Only the low byte of level counts.
  virtual std::int32_t BltKeyedLevel(const Surface& src, std::int32_t x, std::int32_t y,
                                     std::int32_t level, const Rect* srcRect = nullptr,
                                     const Size* dstSize = nullptr, const Rect* clip = nullptr);
  virtual std::int32_t BltKeyedBlend(const Surface& src, std::int32_t x, std::int32_t y,
                                     std::uint32_t dstMul, std::uint32_t srcMul,
                                     const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                                     const Rect* clip = nullptr) = 0;
  virtual std::int32_t BltLevel(const Surface& src, std::int32_t x, std::int32_t y,
                                std::int32_t level, const Rect* srcRect = nullptr,
                                const Size* dstSize = nullptr, const Rect* clip = nullptr);
  virtual std::int32_t BltBlend(const Surface& src, std::int32_t x, std::int32_t y,
                                std::uint32_t dstMul, std::uint32_t srcMul,
                                const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                                const Rect* clip = nullptr) = 0;
  virtual std::int32_t BltAlphaLevel(const Surface& src, std::int32_t x, std::int32_t y,
                                     std::int32_t level, const Rect* srcRect = nullptr,
                                     const Size* dstSize = nullptr, const Rect* clip = nullptr);
  virtual std::int32_t BltAlphaBlend(const Surface& src, std::int32_t x, std::int32_t y,
                                     std::uint32_t dstMul, std::uint32_t srcMul,
                                     const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                                     const Rect* clip = nullptr);
  virtual std::int32_t BltAlpha(const Surface& src, std::int32_t x, std::int32_t y,
                                const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                                const Rect* clip = nullptr);
  virtual std::int32_t BltAlphaFade(const Surface& src, std::int32_t x, std::int32_t y,
                                    std::int32_t level) = 0;
  virtual std::int32_t Mosaic(std::int32_t block, const Rect* rect = nullptr) = 0;
  virtual std::int32_t Invert(const Rect* rect = nullptr) = 0;
  virtual void GetSize(std::int32_t& width, std::int32_t& height) const = 0;
  virtual bool IsLoaded() const = 0;
  virtual bool HasAlpha() const { return false; }
  virtual std::int32_t Clear(const Rect* rect = nullptr) = 0;
  virtual std::int32_t BltByRate(const Surface& src, std::int32_t x, std::int32_t y,
                                 std::int32_t level, const Rect* srcRect = nullptr,
                                 const Size* dstSize = nullptr, const Rect* clip = nullptr);
  virtual std::int32_t BltAuto(const Surface& src, std::int32_t x, std::int32_t y,
                               const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                               const Rect* clip = nullptr);
  // Places src by an anchor: 0 centre, 1 top-left, 2 top-right, 3 bottom-left,
  // 4 bottom-right. -1 without a source, -2 for any other anchor.
  virtual std::int32_t BltAnchored(const Surface* src, std::int32_t x, std::int32_t y,
                                   std::int32_t anchor, std::int32_t level);
  virtual std::int32_t Load(std::string fileName, bool flag = false) = 0;
  virtual std::int32_t LoadPair(std::string fileName, std::string secondFileName,
                                bool flag = false) = 0;
  virtual std::int32_t Release() = 0;
  virtual std::int32_t SetColorKey(std::int32_t red, std::int32_t green, std::int32_t blue) = 0;
  virtual std::int32_t SetColorKeyAt(std::int32_t x, std::int32_t y) = 0;
  virtual std::int32_t Create(std::int32_t width, std::int32_t height, std::int32_t third = 0) {
    (void)width, (void)height, (void)third;
    return 1;
  }
  virtual std::int32_t AlphaAt(std::int32_t x, std::int32_t y) const;
};

// The surface handle. It owns one SurfaceImpl for its whole life and forwards
// to it. Should the implementation itself not be allocatable (no memory), the
// handle holds none: GetImpl() is null and every operation acts as on an
// empty surface that cannot be filled (Create and Load fail with 1, blits and
// filters draw nothing and return their "nothing done" results).
class Surface final : public ISurface {
 public:
  Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  ~Surface() override;

  std::int32_t GetKind() const override { return 2; }
  std::int32_t BltKeyed(const Surface& src, std::int32_t x, std::int32_t y,
                        const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                        const Rect* clip = nullptr) override;
  std::int32_t Blt(const Surface& src, std::int32_t x, std::int32_t y,
                   const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                   const Rect* clip = nullptr) override;
  std::int32_t BltKeyedBlend(const Surface& src, std::int32_t x, std::int32_t y,
                             std::uint32_t dstMul, std::uint32_t srcMul,
                             const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                             const Rect* clip = nullptr) override;
  std::int32_t BltBlend(const Surface& src, std::int32_t x, std::int32_t y, std::uint32_t dstMul,
                        std::uint32_t srcMul, const Rect* srcRect = nullptr,
                        const Size* dstSize = nullptr, const Rect* clip = nullptr) override;
  std::int32_t BltAlphaBlend(const Surface& src, std::int32_t x, std::int32_t y,
                             std::uint32_t dstMul, std::uint32_t srcMul,
                             const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                             const Rect* clip = nullptr) override;
  std::int32_t BltAlpha(const Surface& src, std::int32_t x, std::int32_t y,
                        const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                        const Rect* clip = nullptr) override;
  std::int32_t BltAlphaFade(const Surface& src, std::int32_t x, std::int32_t y,
                            std::int32_t level) override;
  std::int32_t Mosaic(std::int32_t block, const Rect* rect = nullptr) override;
  std::int32_t Invert(const Rect* rect = nullptr) override;
  void GetSize(std::int32_t& width, std::int32_t& height) const override;
  bool IsLoaded() const override;
  bool HasAlpha() const override;
  std::int32_t Clear(const Rect* rect = nullptr) override;
  // rate 0-256: 0 draws nothing, 256 is BltAuto.
  std::int32_t BltByRate(const Surface& src, std::int32_t x, std::int32_t y, std::int32_t rate,
                         const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                         const Rect* clip = nullptr) override;
  std::int32_t BltAuto(const Surface& src, std::int32_t x, std::int32_t y,
                       const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                       const Rect* clip = nullptr) override;
  std::int32_t Load(std::string fileName, bool flag = false) override;
  // Not supported: always 1.
  std::int32_t LoadPair(std::string fileName, std::string secondFileName,
                        bool flag = false) override;
  std::int32_t Release() override;
  std::int32_t SetColorKey(std::int32_t red, std::int32_t green, std::int32_t blue) override;
  std::int32_t SetColorKeyAt(std::int32_t x, std::int32_t y) override;
  // The third value is ignored.
  std::int32_t Create(std::int32_t width, std::int32_t height, std::int32_t third = 0) override;
  std::int32_t AlphaAt(std::int32_t x, std::int32_t y) const override;

  virtual std::int32_t AlphaRamp(const Surface& src, std::int32_t from, std::int32_t to,
                                 std::int32_t startLevel, std::int32_t endLevel,
                                 const Rect* rect = nullptr);
  virtual std::int32_t ScaleAlpha(std::int32_t rate, const Rect* rect = nullptr);
  virtual std::int32_t AlphaFromSurface(const Surface& src, std::int32_t rate,
                                        const Rect* rect = nullptr);
  virtual std::int32_t Brightness(std::int32_t rate, const Rect* rect = nullptr);
  virtual std::int32_t InvertAlpha(const Rect* rect = nullptr);

  // The owned implementation; null only when it could not be allocated.
  SurfaceImpl* GetImpl() { return impl_.get(); }
  const SurfaceImpl* GetImpl() const { return impl_.get(); }
  // Writes rect (none: the whole surface) as a 24-bit bottom-up BMP file.
  std::int32_t Save(std::string fileName, const Rect* rect = nullptr) const;

  // Load for pictures whose transparency matters: kbi files load as Load
  // loads them; other pictures keep their own alpha (PNG and GIF
  // transparency, 32-bit bitmaps with an alpha mask whose pixels are not all
  // 0) with unblended colours, and every pixel of a picture without alpha
  // gets alpha 255. HasAlpha is true for kbi files and for pictures with a
  // pixel whose alpha is below 255. Results as Load's. On Windows, where
  // the system's picture loader draws JPEG, PNG and GIF pictures itself,
  // their alpha comes from drawing them over black and over white: exact,
  // with the colours of partly transparent pixels within rounding.
  std::int32_t LoadWithAlpha(std::string_view fileName);
  // Writes the whole surface as a kbi file with its alpha, raw or LZSS
  // compressed, in the form Load reads (surface/kbi.h; format tag "KBI1",
  // the second size field holds the stored pixel bytes). 0 written, or
  // nothing to write (empty surface); 1-3 FileImage::Write's results;
  // 4 no memory for the file's bytes.
  std::int32_t SaveKbi(std::string_view fileName, bool compress = false) const;
  // Writes the whole surface as a PNG file with its alpha (8-bit RGBA, or
  // RGB when every pixel's alpha is 255). 0 written, or nothing to write;
  // 1-3 FileImage::Write's results; 4 no memory or the encoder failed;
  // 5 this build has no PNG encoder (the Windows build).
  std::int32_t SavePng(std::string_view fileName) const;
  Rect& ClipToSize(Rect& out, const Rect* rect = nullptr) const;

 private:
  std::unique_ptr<SurfaceImpl> impl_;
};

}  // namespace dusk

#include "dusk/surface/picture_info.h"
