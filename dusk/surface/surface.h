/// \file
/// Surfaces: what this folder offers. ISurface is the public contract of a
/// surface, Surface the handle that owns one SurfaceImpl chosen for the
/// processor, CpuLevel the processor level that chooses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dusk/base/picture_size.h"
#include "dusk/base/types.h"
#include "dusk/surface/blit_family.h"
#include "dusk/surface/impl_operations.h"
#include "dusk/surface/surface_impl.h"
#include "dusk/surface/surface_results.h"
#include "dusk/surface/wrap_results.h"

namespace dusk {

/// \name The picture limit
/// The limit on the pixels of a picture loaded from a file (default 2^27,
/// 16384 x 8192), and the test a loader applies before it allocates:
/// SetPictureLimit(pixels), PictureLimit(), PictureSizeAllowed(width, height).
/// dusk/base/picture_size.h gives the rules; any thread may call them.
///@{
using platform::PictureLimit;
using platform::PictureSizeAllowed;
using platform::SetPictureLimit;
///@}

/// The processor's level: 1 no CPUID, 2 CPUID without MMX, 3 MMX, 4 MMX and
/// conditional moves.
///
/// Levels 3 and 4 get SurfaceImplMmx, 1 and 2 SurfaceImplPlain. Computed once
/// per process, from any thread; on processors other than x86 always 1.
[[nodiscard]] std::int32_t CpuLevel();

/// The level a processor with these features has: \p hasCpuid whether it has
/// the CPUID instruction, \p cpuidEdx the feature bits of CPUID function 1
/// (bit 23 MMX, bit 15 conditional moves).
[[nodiscard]] std::int32_t CpuLevelFromFeatures(bool hasCpuid, std::uint32_t cpuidEdx);

/// The source multiplier of an opacity level 0-255: the level in each colour
/// byte, level x 0x010101.
[[nodiscard]] constexpr std::uint32_t SourceMultiplier(std::uint32_t level) {
  return level * 0x010101u;
}
/// The destination multiplier of an opacity level 0-255: 255 - level in each
/// colour byte, so that level 255 draws the source alone and 0 keeps the
/// destination's weight at 255.
[[nodiscard]] constexpr std::uint32_t DestinationMultiplier(std::uint32_t level) {
  return 0xFFFFFFu - level * 0x010101u;
}

/// The contract of a surface: the operations a program calls on a Surface.
///
/// Blits take the source as a Surface and draw it onto this surface (the
/// destination) with its top-left corner, or that of \p srcRect, at (\p x,
/// \p y). The optional arguments are pointers, null when absent:
/// - \p srcRect: the part of the source to draw (null: all of it). One that
///   is empty or reaches outside the source draws nothing.
/// - \p dstSize: the size to stretch that part to (null: unscaled). Stretching
///   samples without filtering (\ref sampling gives the column rule); a
///   size equal to the part's is the unscaled blit; a zero or negative
///   width or height, or one beyond 2^30, draws nothing.
/// - \p clip: the part of this surface that may be written (null: all of it);
///   it is cut to this surface.
///
/// Blits return 0 whether or not anything was drawn, also when the source
/// is empty. Multipliers are 0x00RRGGBB words with one weight 0-255 per
/// channel: \p dstMul weights the destination pixel, \p srcMul the source
/// pixel; each product is floored after dividing by 256, so 255 does not
/// keep a channel exactly. A level is an opacity 0-255 turned into the pair
/// (DestinationMultiplier, SourceMultiplier).
class ISurface {
 public:
  virtual ~ISurface() = default;
  /// Which kind of surface this is: 0 for the interface's default, 2 for a Surface.
  [[nodiscard]] virtual std::int32_t GetKind() const { return 0; }
  /// Copies the source, skipping every source pixel equal to the source's
  /// colour key (all 32 bits compared; the key's alpha is 0).
  ///
  /// Every load sets the key from the picture's top-left pixel. A picture
  /// loaded with its alpha keeps its alpha bytes, so only its pixels of
  /// alpha 0 can equal the key. Always 0.
  virtual std::int32_t BltKeyed(const Surface& src, std::int32_t x, std::int32_t y,
                                const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                                const Rect* clip = nullptr) = 0;
  /// Copies all 32 bits of every source pixel, alpha included. Always 0.
  virtual std::int32_t Blt(const Surface& src, std::int32_t x, std::int32_t y,
                           const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                           const Rect* clip = nullptr) = 0;
  /// BltKeyedBlend with the multipliers of an opacity level; only the low
  /// byte of \p level counts (0x1FF acts as 0xFF). Its result.
  virtual std::int32_t BltKeyedLevel(const Surface& src, std::int32_t x, std::int32_t y,
                                     std::int32_t level, const Rect* srcRect = nullptr,
                                     const Size* dstSize = nullptr, const Rect* clip = nullptr);
  /// Blends source pixels that differ from the source's colour key:
  /// per channel min(255, floor(s x srcMul / 256) + floor(d x dstMul / 256)),
  /// alpha 0. Always 0.
  virtual std::int32_t BltKeyedBlend(const Surface& src, std::int32_t x, std::int32_t y,
                                     std::uint32_t dstMul, std::uint32_t srcMul,
                                     const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                                     const Rect* clip = nullptr) = 0;
  /// BltBlend with the multipliers of an opacity level; only the low byte of
  /// \p level counts. Its result.
  virtual std::int32_t BltLevel(const Surface& src, std::int32_t x, std::int32_t y,
                                std::int32_t level, const Rect* srcRect = nullptr,
                                const Size* dstSize = nullptr, const Rect* clip = nullptr);
  /// Blends every source pixel as BltKeyedBlend does, without the key test.
  /// Always 0.
  virtual std::int32_t BltBlend(const Surface& src, std::int32_t x, std::int32_t y,
                                std::uint32_t dstMul, std::uint32_t srcMul,
                                const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                                const Rect* clip = nullptr) = 0;
  /// BltAlphaBlend with the multipliers of an opacity level; only the low
  /// byte of \p level counts. Its result.
  virtual std::int32_t BltAlphaLevel(const Surface& src, std::int32_t x, std::int32_t y,
                                     std::int32_t level, const Rect* srcRect = nullptr,
                                     const Size* dstSize = nullptr, const Rect* clip = nullptr);
  /// Blends by the source pixel's alpha a, weighted by the two multipliers.
  ///
  /// Per channel, for a < 255 the source weight is floor(a x srcMul / 256)
  /// and the destination weight 255 - floor(a x (255 - dstMul) / 256); an
  /// opaque pixel (a = 255) blends exactly as BltBlend. A transparent pixel
  /// (a = 0) still lowers each nonzero destination channel by one
  /// (floor(d x 255 / 256)). Alpha written 0. The interface's default draws
  /// nothing. Always 0.
  virtual std::int32_t BltAlphaBlend(const Surface& src, std::int32_t x, std::int32_t y,
                                     std::uint32_t dstMul, std::uint32_t srcMul,
                                     const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                                     const Rect* clip = nullptr);
  /// Draws the source over this surface by the source pixels' alpha.
  ///
  /// Alpha 255 copies the source's red, green and blue exactly, alpha 0
  /// keeps the destination's exactly, and in between the weights are a and
  /// 255 - a (SurfaceImplPlain) or a and 256 - a (SurfaceImplMmx), which
  /// may differ by one in a channel. Alpha written 0. The interface's
  /// default draws nothing. Always 0.
  virtual std::int32_t BltAlpha(const Surface& src, std::int32_t x, std::int32_t y,
                                const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                                const Rect* clip = nullptr);
  /// The whole source, unscaled and without a clip rectangle, through
  /// BltAlphaBlend with the multipliers of \p level (all of it counts:
  /// 0-255 is the contract). Its result.
  virtual std::int32_t BltAlphaFade(const Surface& src, std::int32_t x, std::int32_t y,
                                    std::int32_t level) = 0;
  /// Pixelates \p rect (cut to the surface; null: the whole surface) in
  /// squares of \p block pixels from its top-left corner, each filled with
  /// its own top-left pixel (all 32 bits); squares at the right and bottom
  /// are cut to the rectangle. 0, also for an empty rectangle; -2 and
  /// nothing changed for a block below 1.
  [[nodiscard]] virtual std::int32_t Mosaic(std::int32_t block, const Rect* rect = nullptr) = 0;
  /// Inverts red, green and blue of \p rect (cut to the surface; null: the
  /// whole surface); alpha stays. Always 0.
  virtual std::int32_t Invert(const Rect* rect = nullptr) = 0;
  /// The surface's width and height; (0, 0) for an empty surface.
  virtual void GetSize(std::int32_t& width, std::int32_t& height) const = 0;
  /// True after a successful Load or LoadWithAlpha, false after a failed
  /// one, Create, Release and Surface::Wrap.
  [[nodiscard]] virtual bool IsLoaded() const = 0;
  /// Whether the alpha bytes are meaningful: BltAuto and BltByRate then draw
  /// by alpha. The interface's default is false.
  [[nodiscard]] virtual bool HasAlpha() const { return false; }
  /// Fills \p rect (null: the whole surface) with 0: black, alpha 0. 1 and
  /// nothing changed when the surface is empty, else 0.
  [[nodiscard]] virtual std::int32_t Clear(const Rect* rect = nullptr) = 0;
  /// Draws with one opacity: the interface's default takes \p level 0-255.
  ///
  /// A level of 255 or more is BltAuto; below that a source with HasAlpha
  /// is drawn with BltAlphaLevel, any other with BltKeyedLevel (so level 0
  /// still lowers the destination's channels, as a weight of 255 does).
  /// Surface overrides it with the rate of SurfaceImpl::BltByRate. The
  /// result of the blit it chose.
  virtual std::int32_t BltByRate(const Surface& src, std::int32_t x, std::int32_t y,
                                 std::int32_t level, const Rect* srcRect = nullptr,
                                 const Size* dstSize = nullptr, const Rect* clip = nullptr);
  /// BltAlpha for a source with HasAlpha, BltKeyed for any other. Its result.
  virtual std::int32_t BltAuto(const Surface& src, std::int32_t x, std::int32_t y,
                               const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                               const Rect* clip = nullptr);
  /// Draws the whole of \p src placed by an anchor point (\p x, \p y).
  ///
  /// Anchors: 0 centre, 1 top-left, 2 top-right, 3 bottom-left,
  /// 4 bottom-right. Note that RotateBlt numbers its anchors otherwise
  /// (0 top-left ... 4 centre; \ref anchors). The centre of a w x h source is at
  /// (w / 2, h / 2) rounded down: anchor 0 at (50, 50) puts a 10 x 7 source's
  /// top-left corner at (45, 47). Draws with this object's BltByRate and
  /// \p level; on a Surface that is a rate 0-256, where 256 is BltAuto and 0
  /// draws nothing. BltByRate's result; -1 without a source; -2 for any
  /// other anchor, drawing nothing.
  [[nodiscard]] virtual std::int32_t BltAnchored(const Surface* src, std::int32_t x, std::int32_t y,
                                                 std::int32_t anchor, std::int32_t level);
  /// BltAnchored of a source given by reference, which is never absent (so
  /// never -1). Not virtual: it calls the pointer form, which a class
  /// overrides.
  [[nodiscard]] std::int32_t BltAnchored(const Surface& src, std::int32_t x, std::int32_t y,
                                         std::int32_t anchor, std::int32_t level) {
    return BltAnchored(&src, x, y, anchor, level);
  }
  /// Replaces the content with the picture of a file (Surface::Load).
  [[nodiscard]] virtual std::int32_t Load(std::string fileName, bool flag = false) = 0;
  /// Loads a picture from two files (not supported by Surface).
  [[nodiscard]] virtual std::int32_t LoadPair(std::string fileName, std::string secondFileName,
                                              bool flag = false) = 0;
  /// Frees the pixels: the surface is empty, IsLoaded and HasAlpha false; the
  /// colour key stays. Always 0.
  virtual std::int32_t Release() = 0;
  /// Sets the colour key to red x 65536 + green x 256 + blue (each 0-255),
  /// alpha 0. Always 0.
  virtual std::int32_t SetColorKey(std::int32_t red, std::int32_t green, std::int32_t blue) = 0;
  /// Sets the colour key to the red, green and blue of the pixel at (\p x,
  /// \p y), alpha 0. 0; 1 and the key unchanged when the point lies outside
  /// the surface.
  [[nodiscard]] virtual std::int32_t SetColorKeyAt(std::int32_t x, std::int32_t y) = 0;
  /// Makes the surface \p width x \p height pixels, all 0 (Surface::Create).
  /// The interface's default creates nothing and returns 1.
  [[nodiscard]] virtual std::int32_t Create(std::int32_t width, std::int32_t height,
                                            std::int32_t third = 0) {
    (void)width, (void)height, (void)third;
    return 1;
  }
  /// The opacity 0-255 at a point.
  ///
  /// The interface's default: 255 inside the surface, 0 outside. Surface:
  /// with HasAlpha the pixel's alpha byte; without, 0 for a pixel equal to
  /// the colour key (all 32 bits) and 255 for any other; 0 outside.
  [[nodiscard]] virtual std::int32_t AlphaAt(std::int32_t x, std::int32_t y) const;
};

/// The surface handle: a 32-bit picture in memory that a program creates,
/// loads, draws on and saves.
///
/// It owns one SurfaceImpl, SurfaceImplMmx or SurfaceImplPlain by
/// CpuLevel, until it is moved from, and forwards to it: every blit of
/// DUSK_BLIT_FAMILY, the mirrored ones included, the colour passes of
/// DUSK_COLOR_PASSES and the other operations of DUSK_IMPL_OPERATIONS are
/// members of the handle too, with srcRect, dstSize, clip and rect null by
/// default, and the pixels are spans on the handle (Pixels, Row).
/// Should the implementation itself not be allocatable (no memory), the
/// handle holds none: GetImpl() is null and every operation acts as on an
/// empty surface that cannot be filled (Create and Load fail with 1,
/// LoadWithAlpha with 6, blits and filters draw nothing and return their
/// "nothing done" results: 0 for a blit, 1 for a colour pass).
///
/// A Surface is a value that moves: it can be returned, held in a
/// std::vector and moved between variables without copying its pixels, and
/// the handle moved from holds no implementation, as one made without
/// memory. Copies of pictures are explicit, with Clone().
/// One thread at a time.
class Surface final : public ISurface {
 public:
  /// An empty surface (0 x 0, colour key 0) with the implementation for
  /// this processor.
  Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  /// Frees the implementation and its pixels.
  ~Surface() override;

  /// \name Surfaces as values
  /// Moving hands the implementation, with its pixels, over without copying
  /// them and never allocates: the handle moved from holds no
  /// implementation, so it acts as one made without memory (an empty
  /// surface: queries give 0 and empty spans, blits draw nothing, Create
  /// and Load fail with 1). It can be destroyed, or given a surface again by
  /// assignment: `s = dusk::Surface();` makes it a fresh empty surface. A
  /// moved-from handle holds none rather than a fresh empty implementation
  /// so that moving stays free of allocation and of failure, as
  /// std::vector's growth needs.
  ///@{

  /// Takes \p other's implementation; \p other holds none afterwards.
  Surface(Surface&& other) noexcept;
  /// Frees this surface's implementation and takes \p other's; \p other
  /// holds none afterwards. Moving a surface onto itself keeps it.
  Surface& operator=(Surface&& other) noexcept;
  /// A new surface with this one's size, pixels, colour key and flags
  /// (IsLoaded, HasAlpha), in an implementation of its own for this
  /// processor; its rows are whole and without gaps whatever this
  /// surface's stride.
  ///
  /// An empty surface (a handle without an implementation included) gives
  /// an empty surface with the same colour key (0 without an
  /// implementation). std::nullopt when there is no memory for the new
  /// implementation or its pixels; this surface is unchanged either way.
  [[nodiscard]] std::optional<Surface> Clone() const;
  ///@}

  /// 2, the kind of a Surface.
  [[nodiscard]] std::int32_t GetKind() const override { return 2; }
  /// \cond
  // The blit family and the colour passes, forwarded (DUSK_BLIT_FAMILY's
  // Contract entries override ISurface's virtuals).
#define DUSK_HANDLE_SPECIFIER_Contract override
#define DUSK_HANDLE_SPECIFIER_Forward
#define DUSK_HANDLE_BLIT(name, shape, mirror, key, rule, made, handle) \
  std::int32_t name(DUSK_BLIT_DEFAULTED_PARAMS_##shape) DUSK_HANDLE_SPECIFIER_##handle;
  DUSK_BLIT_FAMILY(DUSK_HANDLE_BLIT)
#undef DUSK_HANDLE_BLIT
#undef DUSK_HANDLE_SPECIFIER_Forward
#undef DUSK_HANDLE_SPECIFIER_Contract
#define DUSK_HANDLE_COLOR_PASS(name, rule) \
  [[nodiscard]] std::int32_t name(std::uint32_t color, const Rect* rect = nullptr);
  DUSK_COLOR_PASSES(DUSK_HANDLE_COLOR_PASS)
#undef DUSK_HANDLE_COLOR_PASS
  /// \endcond
  std::int32_t BltAlphaFade(const Surface& src, std::int32_t x, std::int32_t y,
                            std::int32_t level) override;
  [[nodiscard]] std::int32_t Mosaic(std::int32_t block, const Rect* rect = nullptr) override;
  std::int32_t Invert(const Rect* rect = nullptr) override;
  void GetSize(std::int32_t& width, std::int32_t& height) const override;
  [[nodiscard]] bool IsLoaded() const override;
  /// Whether the alpha bytes are meaningful: true after loading a kbi file,
  /// after LoadWithAlpha of a picture with a pixel whose alpha is below 255,
  /// or when set through SurfaceImpl::AlphaFlag; false after Load of any
  /// other picture, Create and Release.
  [[nodiscard]] bool HasAlpha() const override;
  [[nodiscard]] std::int32_t Clear(const Rect* rect = nullptr) override;
  /// Draws with one rate 0-256 (SurfaceImpl::BltByRate): 0 draws nothing,
  /// 256 is BltAuto, 1-255 blend by that weight. Its result, always 0.
  std::int32_t BltByRate(const Surface& src, std::int32_t x, std::int32_t y, std::int32_t rate,
                         const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                         const Rect* clip = nullptr) override;
  std::int32_t BltAuto(const Surface& src, std::int32_t x, std::int32_t y,
                       const Rect* srcRect = nullptr, const Size* dstSize = nullptr,
                       const Rect* clip = nullptr) override;
  /// Replaces the content with the picture of the file \p fileName, found on
  /// disk or in its folder's archive.
  ///
  /// The name's extension (after the last '.' of its last component,
  /// compared in lower case) picks the route: "kbi" reads the library's own
  /// format, with its alpha; any other name is decoded as BMP, then JPEG,
  /// PNG or GIF, then by a plug-in, and every alpha byte is cleared to 0
  /// (use LoadWithAlpha to keep a picture's transparency, LoadOpaque for
  /// alpha 255: a picture loaded here and written with SavePng is fully
  /// transparent, while AlphaAt reports 255 for its pixels that differ from
  /// the colour key). The surface is emptied first. On success IsLoaded is true, HasAlpha is true for kbi
  /// files only, and the colour key is the red, green and blue of the
  /// top-left pixel, so keyed blits skip that colour. \p flag asked for a
  /// display refresh and has no effect.
  ///
  /// Results (the codes are fixed; 1 stands for every cause of the picture
  /// route; a kbi file's are KbiResult's values):
  /// | result | kbi file | any other file |
  /// |---|---|---|
  /// | 0 | loaded | loaded |
  /// | 1 | the file cannot be read, or is shorter than its 24-byte header | not loaded: missing, unreadable, not a picture, damaged, too large (PictureLimit) or no memory for decoding |
  /// | 2 | the header's size is refused (PictureSizeAllowed) or no memory for it | the decoded picture has no size |
  /// | 3 | the pixel data does not match the header (more bytes than the size holds, data cut short, a compressed stream that ends early or a compressed count of 0) | no memory for the surface |
  ///
  /// A kbi file whose pixel byte count is below width x height x 4 loads,
  /// the rest of its pixels 0. After a failure the surface is empty and only
  /// the colour key is kept. To learn why a file does not load, ask
  /// ProbePicture(name).failure, or load it with LoadWithAlpha, whose
  /// result names the cause.
  [[nodiscard]] std::int32_t Load(std::string fileName, bool flag = false) override;
  /// Load of only the part \p region of the picture: the surface becomes
  /// the pixels of \p region cut to the picture, and its size is that
  /// intersection. The pixels, flags and colour key are those of Load
  /// followed by a cut to the region (the key is the region's top-left
  /// pixel).
  ///
  /// JPEG (not progressive) and PNG (not interlaced) pictures are decoded
  /// only that far: rows from the top to the region's last row, nothing
  /// after it read, and only the region held. So a file damaged only below
  /// the region loads, where Load refuses it; one damaged in the rows read
  /// fails as Load fails. TIFF pictures likewise read only the strips or
  /// tiles the region covers. Other pictures are loaded whole, then cut.
  ///
  /// The results are Load's, for the same causes: 0 loaded; for a kbi file
  /// KbiResult's values; for any other file 1 not loaded (missing,
  /// unreadable, not a picture, damaged, too large or no memory for
  /// decoding), 2 the decoded picture has no size, 3 no memory for the
  /// surface. A region that does not meet the picture loads nothing and
  /// gives 1. \p pictureSize, when not null, receives the whole picture's
  /// size when the result is 0 or the region missed the picture, else 0 x 0.
  /// After a failure the surface is empty and only the colour key is kept.
  [[nodiscard]] std::int32_t LoadRegion(std::string_view fileName, const Rect& region,
                                        Size* pictureSize = nullptr);
  /// LoadRegion of a file already read (FileImage::Read, its name's
  /// extension choosing the kbi route as the name does for Load); \p file
  /// must not change during the call. \p beforeWhole, when set, is called
  /// once before a picture is decoded whole (its kind has no region
  /// decoder, or the picture asks to be read whole), so that a caller that
  /// measures memory can count the whole picture first.
  [[nodiscard]] std::int32_t LoadRegion(FileImage& file, const Rect& region,
                                        Size* pictureSize = nullptr,
                                        const std::function<void()>& beforeWhole = {});
  /// Not supported: always 1, and the surface is unchanged.
  [[nodiscard]] std::int32_t LoadPair(std::string fileName, std::string secondFileName,
                                      bool flag = false) override;
  std::int32_t Release() override;
  std::int32_t SetColorKey(std::int32_t red, std::int32_t green, std::int32_t blue) override;
  [[nodiscard]] std::int32_t SetColorKeyAt(std::int32_t x, std::int32_t y) override;
  /// Makes the surface \p width x \p height pixels, all 0 (black, alpha 0);
  /// \p third is ignored. 0; 1 and an empty surface when a side is not
  /// positive, the size breaks the surface rule (PictureSizeAllowed's byte
  /// counts) or there is no memory. Not held to PictureLimit. The alpha
  /// bytes are 0 while HasAlpha is false, so SavePng writes such a surface
  /// fully transparent; CreateFilled gives chosen pixels, opaque ones
  /// included.
  [[nodiscard]] std::int32_t Create(std::int32_t width, std::int32_t height,
                                    std::int32_t third = 0) override;
  [[nodiscard]] std::int32_t AlphaAt(std::int32_t x, std::int32_t y) const override;

  /// Sets the alpha of \p rect from the blue byte of a source of the same
  /// size, through a ramp (SurfaceImpl::AlphaRamp). 0; 1 and nothing
  /// changed when the sizes differ.
  [[nodiscard]] virtual std::int32_t AlphaRamp(const Surface& src, std::int32_t from,
                                               std::int32_t to, std::int32_t startLevel,
                                               std::int32_t endLevel, const Rect* rect = nullptr);
  /// Scales the alpha bytes of \p rect by \p rate / 256
  /// (SurfaceImpl::ScaleAlpha). Always 0.
  virtual std::int32_t ScaleAlpha(std::int32_t rate, const Rect* rect = nullptr);
  /// Copies a source of the same size into \p rect with its alpha scaled by
  /// \p rate / 256 (SurfaceImpl::AlphaFromSurface). 0; 1 and nothing
  /// changed when the sizes differ.
  [[nodiscard]] virtual std::int32_t AlphaFromSurface(const Surface& src, std::int32_t rate,
                                                      const Rect* rect = nullptr);
  /// Scales red, green and blue of \p rect by \p rate / 256 and clears alpha
  /// (SurfaceImpl::Brightness). Always 0.
  virtual std::int32_t Brightness(std::int32_t rate, const Rect* rect = nullptr);
  /// Inverts the alpha bytes of \p rect (SurfaceImpl::InvertAlpha). Always 0.
  virtual std::int32_t InvertAlpha(const Rect* rect = nullptr);

  /// The owned implementation, for what the handle does not offer itself
  /// (its row table's raw pointers, AlphaFlag, the clipping step); null
  /// when it could not be allocated and after the handle was moved from.
  [[nodiscard]] SurfaceImpl* GetImpl() { return impl_.get(); }
  /// \copydoc GetImpl()
  [[nodiscard]] const SurfaceImpl* GetImpl() const { return impl_.get(); }
  /// Writes \p rect (null: the whole surface) as a 24-bit bottom-up BMP file,
  /// whatever the name's extension.
  ///
  /// Red, green and blue are written as they are and alpha is dropped, with
  /// no blending against a background. The file has a 54-byte header,
  /// 3780 pixels per metre and rows padded to 4 bytes; pixels of \p rect
  /// outside the surface are written black. The file takes the place of an
  /// existing one only when complete (FileImage::Write).
  ///
  /// Results, SaveResult's values: 0 written; 6 the surface is empty (no
  /// file is made, an existing one stays as it was); 1 \p rect is empty,
  /// the file would pass 2^31 bytes, or it can be neither opened nor created; 2 writing failed, or no
  /// memory for the file's bytes; 3 closing or putting the file in place
  /// failed.
  [[nodiscard]] std::int32_t Save(std::string_view fileName, const Rect* rect = nullptr) const;

  /// Load for pictures whose transparency matters, with a result that names
  /// the cause of a failure.
  ///
  /// kbi files load as Load loads them. Other pictures keep their own alpha
  /// (PNG and GIF transparency, 32-bit bitmaps with an alpha mask whose
  /// pixels are not all 0) with unblended colours, and every pixel of a
  /// picture without alpha gets alpha 255. HasAlpha is true for kbi files
  /// and for pictures with a pixel whose alpha is below 255. The colour key
  /// is set from the top-left pixel as by Load. On Windows, where the
  /// system's picture loader draws JPEG, PNG and GIF pictures itself, their
  /// alpha comes from drawing them over black and over white: the alpha the
  /// loader draws, exactly, with the colours of partly transparent pixels
  /// within rounding (Wine's loader draws a PNG's alpha as all or nothing).
  ///
  /// The result is the LoadFailure value of the cause: 0 loaded; 1 missing
  /// (also an empty name); 2 found but not readable; 3 not a picture;
  /// 4 damaged (a known kind whose data is cut short or broken, a side that
  /// is not positive); 5 too large (beyond PictureLimit or the surface rule,
  /// or a file too large to be read); 6 no memory (for the file's bytes, the
  /// picture, or its decoder's own memory). After a failure the
  /// surface is empty and only the colour key is kept.
  [[nodiscard]] std::int32_t LoadWithAlpha(std::string_view fileName);
  /// Writes the whole surface as a kbi file with its alpha, raw or (with
  /// \p compress) LZSS compressed, in the form Load reads.
  ///
  /// The header's format tag is "KBI1" and its second size field holds the
  /// stored pixel bytes. Results, SaveResult's values: 0 written; 6 the
  /// surface is empty (no file is made, an existing one stays as it was);
  /// 1-3 FileImage::Write's results (1 not opened or created, 2 writing
  /// failed, 3 closing or putting in place failed); 4 no memory for the
  /// file's bytes or the compressor.
  [[nodiscard]] std::int32_t SaveKbi(std::string_view fileName, bool compress = false) const;
  /// Writes the whole surface as a PNG file with its alpha: 8-bit RGBA, or
  /// RGB when every pixel's alpha is 255.
  ///
  /// Results, SaveResult's values: 0 written; 6 the surface is empty (no
  /// file is made, an existing one stays as it was; also in the Windows
  /// build); 1-3 FileImage::Write's results; 4 no memory for the picture's
  /// bytes or the encoder's; 5 this build has no PNG encoder (the Windows
  /// build), nothing written.
  [[nodiscard]] std::int32_t SavePng(std::string_view fileName) const;
  /// Writes the whole surface as a WebP file with its alpha, lossless or
  /// lossy as \p options say.
  ///
  /// Results, SaveResult's values: 0 written; 6 the surface is empty (no
  /// file is made, an existing one stays as it was); 8 a quality outside 0
  /// to 100; 7 this build has no WebP encoder (built without libwebp, the
  /// Windows build among them); nothing is written for either; 1-3
  /// FileImage::Write's results; 4 no memory for the picture's bytes or the
  /// encoder's, or a side beyond WebP's 16383 pixels.
  [[nodiscard]] std::int32_t SaveWebp(std::string_view fileName,
                                      const WebpOptions& options = {}) const;
  /// Sets \p out to \p rect (null: the whole surface) cut to the surface and
  /// returns it; empty when they do not meet or the surface is empty.
  Rect& ClipToSize(Rect& out, const Rect* rect = nullptr) const;

  /// \name Pixel access
  /// The pixels as spans, through the implementation's row table: row y
  /// begins at Row(y).data(), and rows follow one another Stride() pixels
  /// apart, which may be more than Width(). Every form is null-safe: an
  /// empty surface, or a handle without an implementation, has size 0 x 0,
  /// stride 0 and empty spans. A span is valid until the surface is
  /// created, loaded, released, moved or destroyed.
  ///@{

  /// The width in pixels; 0 when empty.
  [[nodiscard]] std::int32_t Width() const;
  /// The height in pixels; 0 when empty.
  [[nodiscard]] std::int32_t Height() const;
  /// Width() and Height() together. (Named so because a member named Size
  /// would hide the type dusk::Size inside the class.)
  [[nodiscard]] dusk::Size Dimensions() const;
  /// The pixels from one row's start to the next's (SurfaceImpl::BytesPerRow
  /// / 4); 0 when empty.
  [[nodiscard]] std::int32_t Stride() const;
  /// Every pixel, from the first of the top row to the last of the bottom
  /// row: (Height() - 1) x Stride() + Width() pixels, which is Height() x
  /// Stride() when the stride is the width (every surface this library
  /// allocates) and never reaches past the bottom row's last pixel. Empty
  /// when the surface is.
  [[nodiscard]] std::span<Pixel32> Pixels();
  /// \copydoc Pixels()
  [[nodiscard]] std::span<const Pixel32> Pixels() const;
  /// The Width() pixels of row \p y, top row 0; empty for a row outside the
  /// surface (below 0, Height() or beyond).
  [[nodiscard]] std::span<Pixel32> Row(std::int32_t y);
  /// \copydoc Row(std::int32_t)
  [[nodiscard]] std::span<const Pixel32> Row(std::int32_t y) const;
  /// The pixel at (\p x, \p y); 0 outside the surface, as GetPixel.
  [[nodiscard]] Pixel32 At(std::int32_t x, std::int32_t y) const;
  ///@}

  /// \name Operations of the implementation
  /// Every operation of SurfaceImpl outside the blit family that the handle
  /// forwards, as DUSK_IMPL_OPERATIONS lists them (Clear with a colour,
  /// GetPixel, GetColorKey, the quad-mapped, rotated and displaced blits,
  /// Blur), each null-safe; SurfaceImpl documents each.
  ///@{
  /// \cond
#define DUSK_HANDLE_CHECK_Checked [[nodiscard]]
#define DUSK_HANDLE_CHECK_Zero
#define DUSK_HANDLE_OPERATION(type, name, qualifier, check, none, params, args) \
  DUSK_HANDLE_CHECK_##check type name params qualifier { return impl_ ? impl_->name args : none; }
  DUSK_IMPL_OPERATIONS(DUSK_HANDLE_OPERATION)
#undef DUSK_HANDLE_OPERATION
#undef DUSK_HANDLE_CHECK_Zero
#undef DUSK_HANDLE_CHECK_Checked
  /// \endcond
  ///@}

  /// \name Opaque pictures and filled surfaces
  /// Load and Create leave every alpha byte 0, which the alpha-aware
  /// writers (SavePng, SaveKbi) and blits read as transparent. These give
  /// pictures whose alpha is what they show.
  ///@{

  /// Load, then every pixel's alpha set to 255 and HasAlpha false: a
  /// picture written with SavePng after it is opaque. Load's results; after
  /// a failure the surface is as Load leaves it. A kbi file's transparency
  /// is dropped too. The colour key is the top-left pixel's red, green and
  /// blue with alpha 0, as Load sets it, so no pixel equals it: keyed blits
  /// from such a surface skip nothing.
  [[nodiscard]] std::int32_t LoadOpaque(std::string_view fileName);
  /// Create, then every pixel set to \p color exactly (0xFF000000 is opaque
  /// black; no value stands for another, as 0xFFFFFFFF does for Clear).
  /// Create's results; after a failure the surface is empty.
  [[nodiscard]] std::int32_t CreateFilled(std::int32_t width, std::int32_t height, Pixel32 color);
  ///@}

  /// \name Surfaces over the caller's memory, pictures from bytes in memory
  ///@{

  /// Makes this surface show the caller's pixels: \p width x \p height
  /// pixels, row y starting at pixels[y x \p stride], with no copy.
  ///
  /// Every operation works on such a surface as on one it owns, as a source
  /// and as a destination, and reaches only the first \p width pixels of
  /// each row: the pixels between the end of a row and the next row's start
  /// are never read or written. The pixels need only Pixel32's alignment.
  /// The surface is then as after Create (IsLoaded and HasAlpha false; the
  /// colour key stays) but its pixels are the caller's, as they are.
  ///
  /// The memory must outlive the surface's use of it and must not be
  /// reallocated meanwhile. Operations that give the surface new pixels
  /// (Create, Load, LoadRegion, LoadWithAlpha, LoadFromMemory,
  /// LoadWithAlphaFromMemory, a later Wrap) leave the caller's memory
  /// unchanged and make the surface own pixels of its own, or, when they
  /// fail, empty; Release and the destructor forget the memory and never
  /// free it. Blits between two surfaces whose memory overlaps, other than
  /// a surface onto itself, read pixels the same blit may have written.
  ///
  /// Results, WrapResult's values, checked in this order: 0 wrapped; 1 the
  /// span's pointer is null; 2 a side is not positive; 3 \p stride is below
  /// \p width; 4 stride x height breaks the surface rule (not the picture
  /// limit, as Create); 5 the span holds fewer than (height - 1) x stride +
  /// width pixels; 6 no memory for the row table. On a failure the surface
  /// is left as it was.
  [[nodiscard]] std::int32_t Wrap(std::span<Pixel32> pixels, std::int32_t width,
                                  std::int32_t height, std::int32_t stride);
  /// Whether the surface shows the caller's memory given to Wrap.
  [[nodiscard]] bool IsWrapped() const;

  /// Load of a picture held in memory: the same pixels, flags, colour key
  /// and results as Load of a file holding \p bytes and named \p name.
  ///
  /// \p name stands for the file's name and need not exist: only its
  /// extension counts, choosing the kbi route ("kbi", compared in lower
  /// case) and, for bytes no other kind takes, the plug-in (as Load of that
  /// name would use); empty, the bytes are BMP, JPEG, PNG or GIF, told by
  /// their content. Archives are not looked into: the bytes are the
  /// picture. Scrambled content (FileImage) is restored as Read restores
  /// it, into a copy; otherwise the bytes are read in place and need only
  /// outlive the call. More than 2^32 - 2 bytes give 1, as such a file does.
  /// The Windows build decodes from the bytes with the loader its Load
  /// uses, so its results are its Load's too.
  [[nodiscard]] std::int32_t LoadFromMemory(std::span<const std::byte> bytes,
                                            std::string_view name = {});
  /// LoadWithAlpha of a picture held in memory: the same pixels, flags,
  /// colour key and results as LoadWithAlpha of a file holding \p bytes
  /// and named \p name, which counts as for LoadFromMemory. Empty bytes
  /// are an empty file: 3, not a picture (4, damaged, under a kbi name).
  /// More than 2^32 - 2 bytes, or no memory to restore scrambled content,
  /// give 5 (too large), as such a file does.
  [[nodiscard]] std::int32_t LoadWithAlphaFromMemory(std::span<const std::byte> bytes,
                                                     std::string_view name = {});
  ///@}

 private:
  std::unique_ptr<SurfaceImpl> impl_;
};

}  // namespace dusk

#include "dusk/surface/picture_info.h"
