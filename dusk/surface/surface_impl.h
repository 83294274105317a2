/// \file
/// SurfaceImpl: the in-memory 32-bit picture behind every Surface handle, with
/// the complete, ordered list of its operations. The blits are abstract here
/// and computed by the two variants of dusk/blit/blit.h (portable and packed);
/// everything else runs the same code for both.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "dusk/base/types.h"
#include "dusk/surface/blit_family.h"
#include "dusk/surface/surface_results.h"

namespace dusk {

class Surface;
class DisplacementMap;  // effects/
class FileImage;        // file/
namespace codecs {
struct RegionPixels;  // image/codecs/region.h
}

/// The working state of the blit in progress, written by ClipBlt and
/// ClipBltMirror and read by the pixel loops; the next blit into the same
/// surface overwrites it.
///
/// Stretching steps with integer error terms: per destination pixel the
/// source column advances by xStep, the error term grows by xFraction, and
/// when it reaches 0 the column advances one more and the term drops by
/// xDenominator; rows likewise.
struct BltState {
  Rect srcRect;          ///< Source pixels read, after clipping.
  Rect dstRect;          ///< Destination pixels written, after clipping.
  bool unscaled = true;  ///< One source pixel per destination pixel; the stepping terms are unused.
  std::int32_t xError = 0;     ///< Horizontal error term at the start of each row; always negative.
  std::int32_t xFraction = 0;  ///< Added to the horizontal error term per pixel.
  std::int32_t xDenominator = 0;  ///< Taken from the horizontal error term when it reaches 0.
  std::int32_t xStep = 0;         ///< Whole source columns advanced per destination pixel.
  std::int32_t yError = 0;        ///< Vertical error term at the first row; always negative.
  std::int32_t yFraction = 0;     ///< Added to the vertical error term per row.
  std::int32_t yDenominator = 0;  ///< Taken from the vertical error term when it reaches 0.
  std::int32_t yStep = 0;         ///< Whole source rows advanced per destination row.
};

/// The 32-bit picture behind a Surface handle, with every operation a
/// surface offers.
///
/// Pixels are Pixel32 words stored row by row, top row first. Pixels the
/// surface owns have width x 4 bytes a row with no gap, the first pixel
/// 8-byte aligned; pixels of the caller's memory (Wrap) have rows
/// BytesPerRow() bytes apart, and every operation reaches a row through
/// RowTable(), never past its width. Besides them a
/// surface holds a colour key (0x00RRGGBB, alpha 0; initially 0), the flag
/// IsLoaded and the flag HasAlpha. SurfaceImplPlain and SurfaceImplMmx
/// differ only in how the blit family computes its pixels: the blits that
/// DUSK_BLIT_FAMILY lists with their rules (BltKeyed to BltKeepAlphaMirror,
/// pure virtual operations following Load, in the list's order) and the
/// colour passes of DUSK_COLOR_PASSES (AddColor and SubColor, following
/// BltDisplaced).
///
/// Blits take the arguments ISurface describes: the source handle, the
/// position (\p x, \p y) of the source's top-left corner (of \p srcRect's
/// when given) on this surface, an optional \p srcRect of the source, an
/// optional stretch size \p dstSize and an optional \p clip cut to this
/// surface. Each blit returns 0, whether or not anything was drawn; it draws
/// nothing when the source is empty, \p srcRect is empty or reaches outside
/// the source, \p dstSize has a side of 0 or less, or nothing falls inside
/// the clip.
///
/// Rectangle arguments of the filters and alpha operations are cut to the
/// surface (null: the whole surface); an empty one changes nothing.
/// Not copyable; one thread at a time per surface.
class SurfaceImpl {
 public:
  /// An empty surface: no pixels, 0 x 0, colour key 0, both flags false.
  SurfaceImpl();
  SurfaceImpl(const SurfaceImpl&) = delete;
  SurfaceImpl& operator=(const SurfaceImpl&) = delete;

  // The virtual operations, in their fixed order. Optional rectangles and
  // sizes are null pointers when absent (the whole surface, unscaled).

  /// Replaces the content with the picture of a file; Surface::Load
  /// describes the routes and the results.
  [[nodiscard]] virtual std::int32_t Load(std::string fileName, bool flag);

  /// \cond
  // The blit family in its fixed order, each operation as DUSK_BLIT_FAMILY
  // documents it.
#define DUSK_PURE_BLIT(name, shape, ...) virtual std::int32_t name(DUSK_BLIT_PARAMS_##shape) = 0;
  DUSK_BLIT_FAMILY(DUSK_PURE_BLIT)
#undef DUSK_PURE_BLIT
  /// \endcond

  /// Draws with one rate 0-256: 0 draws nothing, 256 is BltAuto, and a
  /// rate r between blends with weight r for the source and 255 - r for the
  /// destination (BltAlphaBlend for a source with HasAlpha, BltKeyedBlend
  /// for any other). Rates outside 0-256 are outside the contract. Always 0.
  virtual std::int32_t BltByRate(const Surface& src, std::int32_t x, std::int32_t y,
                                 std::int32_t rate, const Rect* srcRect, const Size* dstSize,
                                 const Rect* clip);
  /// BltAlpha for a source with HasAlpha, BltKeyed for any other. Always 0.
  virtual std::int32_t BltAuto(const Surface& src, std::int32_t x, std::int32_t y,
                               const Rect* srcRect, const Size* dstSize, const Rect* clip);
  /// Whether the alpha bytes are meaningful (Surface::HasAlpha).
  [[nodiscard]] virtual bool HasAlpha() const;
  /// The HasAlpha flag, writable: set it after giving a surface an alpha
  /// channel (AlphaRamp, AlphaFromSurface), which no operation sets itself.
  virtual bool& AlphaFlag();

  /// Sets the alpha of \p rect from the blue byte of a source of the same
  /// size through a ramp; red, green and blue stay.
  ///
  /// With \p from < \p to, blue up to \p from gives \p startLevel, blue from
  /// \p to up gives \p endLevel, and in between the level rises linearly
  /// (startLevel + (endLevel - startLevel) x (blue - from) / (to - from),
  /// truncated). With \p from >= \p to, blue below \p to gives startLevel
  /// and the rest endLevel. Only the low 8 bits of a level count. A gray
  /// source thus acts as a gray map. HasAlpha is not changed. 0; 1 and
  /// nothing changed when the source's size differs from this surface's.
  [[nodiscard]] virtual std::int32_t AlphaRamp(const Surface& src, std::int32_t from,
                                               std::int32_t to, std::int32_t startLevel,
                                               std::int32_t endLevel, const Rect* rect);
  /// Copies a source of the same size into \p rect, every alpha byte a
  /// becoming bits 8-15 of a x \p rate (floor(a x rate / 256) for rates
  /// 0-256, so 256 copies unchanged). HasAlpha is not changed. 0; 1 and
  /// nothing changed when the sizes differ.
  [[nodiscard]] virtual std::int32_t AlphaFromSurface(const Surface& src, std::int32_t rate,
                                                      const Rect* rect);

  /// \name Quad-mapped blits
  /// Draw a source quadrilateral into a destination quadrilateral, the
  /// pixels between following by linear interpolation (free distortion,
  /// rotation, zooming). Points are numbered 0 top-left, 1 top-right,
  /// 2 bottom-left, 3 bottom-right; source point i maps to destination point
  /// i. The destination is filled row by row as a convex polygon: a
  /// quadrilateral whose second-highest corner is opposite its highest
  /// (self-intersecting, and some concave or degenerate ones) draws
  /// nothing. Nothing
  /// outside the destination or \p clip (cut to the destination) is written
  /// and nothing outside the source is read. Coordinates within
  /// -2048..2047 give the results of 12.20 fixed point; beyond that nothing
  /// wraps, and a quad with a coordinate beyond +-2^30 draws nothing.
  /// Every one returns 0.
  ///@{

  /// Writes the sampled source pixels that differ from the source's colour
  /// key (all 32 bits). \p spanMode 0:
  /// the last pixel of each destination row samples the right edge's
  /// source point; any other value: each row stops one step short of it.
  virtual std::int32_t QuadBltKeyed(const Surface& src, const std::array<Point, 4>& srcPoints,
                                    const std::array<Point, 4>& dstPoints, const Rect* clip,
                                    std::uint8_t spanMode);
  /// QuadBltKeyed from \p srcRect (null: the whole source), its corners taken
  /// inclusive ((left, top) to (right - 1, bottom - 1)), spanMode 0.
  virtual std::int32_t QuadBltKeyedFromRect(const Surface& src, const Rect* srcRect,
                                            const std::array<Point, 4>& dstPoints,
                                            const Rect* clip);
  /// QuadBltKeyed into \p dstRect (null: the whole destination), its corners
  /// taken inclusive, spanMode 1.
  virtual std::int32_t QuadBltKeyedToRect(const Surface& src, const std::array<Point, 4>& srcPoints,
                                          const Rect* dstRect, const Rect* clip);
  /// Writes every sampled source pixel; \p spanMode as for QuadBltKeyed.
  virtual std::int32_t QuadBlt(const Surface& src, const std::array<Point, 4>& srcPoints,
                               const std::array<Point, 4>& dstPoints, const Rect* clip,
                               std::uint8_t spanMode);
  /// QuadBlt from \p srcRect (null: the whole source), its corners taken
  /// exclusive ((left, top) to (right, bottom)), spanMode 0.
  virtual std::int32_t QuadBltFromRect(const Surface& src, const Rect* srcRect,
                                       const std::array<Point, 4>& dstPoints, const Rect* clip);
  /// QuadBlt into \p dstRect (null: the whole destination), its corners
  /// taken exclusive, spanMode 1.
  virtual std::int32_t QuadBltToRect(const Surface& src, const std::array<Point, 4>& srcPoints,
                                     const Rect* dstRect, const Rect* clip);
  ///@}

  /// Draws \p srcRect (null: the whole source) scaled and turned about an
  /// anchor, skipping source pixels equal to the source's colour key
  /// (QuadBltKeyedFromRect).
  ///
  /// The scaled rectangle, \p scale / 65536 times the source's size rounded
  /// to the nearest pixel (16.16: 65536 keeps the size), has its top-left
  /// corner at (\p x, \p y) before turning. \p angle is in 512 steps a turn
  /// (128 a quarter), counter-clockwise on screen; only angle mod 512
  /// counts. It turns about the anchor: 0 top-left, 1 top-right,
  /// 2 bottom-left, 3 bottom-right, 4 centre. Note that BltAnchored numbers
  /// its anchors otherwise (0 is its centre; \ref anchors). 0, also when nothing falls
  /// inside \p clip; -2 and nothing drawn for any other anchor.
  [[nodiscard]] virtual std::int32_t RotateBltKeyed(const Surface& src, const Rect* srcRect,
                                                    std::int32_t x, std::int32_t y,
                                                    std::int32_t angle, std::int32_t scale,
                                                    std::int32_t anchor, const Rect* clip);
  /// RotateBltKeyed writing every sampled pixel (QuadBltFromRect), which
  /// takes the corners exclusive and so samples slightly differently.
  [[nodiscard]] virtual std::int32_t RotateBlt(const Surface& src, const Rect* srcRect,
                                               std::int32_t x, std::int32_t y, std::int32_t angle,
                                               std::int32_t scale, std::int32_t anchor,
                                               const Rect* clip);

  /// Kept so that the order of the operations stays fixed: ignores its
  /// arguments, does nothing and returns 0.
  virtual std::int32_t ReservedOperation(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                         std::int32_t, std::int32_t);

  /// An unscaled copy of \p srcRect (null: the whole source) placed at
  /// (\p x, \p y), each destination pixel showing the source pixel shifted
  /// by its \p map entry.
  ///
  /// Entry (c, r) belongs to the source pixel (c, r) of the rectangle and
  /// stays aligned with it however the blit is clipped. Entries pointing
  /// outside the source surface are clamped to its nearest edge pixel. 0,
  /// also when nothing is visible; -2 and nothing drawn when the map has
  /// fewer columns or rows than the rectangle.
  [[nodiscard]] virtual std::int32_t BltDisplaced(const Surface& src, const DisplacementMap& map,
                                                  std::int32_t x, std::int32_t y,
                                                  const Rect* srcRect, const Rect* clip);

  /// \cond
  // The colour passes in their fixed order, as DUSK_COLOR_PASSES documents
  // them.
#define DUSK_PURE_COLOR_PASS(name, rule) \
  virtual std::int32_t name(std::uint32_t color, const Rect* rect) = 0;
  DUSK_COLOR_PASSES(DUSK_PURE_COLOR_PASS)
#undef DUSK_PURE_COLOR_PASS
  /// \endcond

  /// Smooths \p rect with weights 4 for the pixel and 1 for each of its four
  /// neighbours (2 for the inner neighbour in the left and right columns).
  ///
  /// Each channel's low three bits are dropped before the weighted sum, so
  /// the result is floor(sum / 8) of the masked channels: exact with alpha
  /// 0, while nonzero alpha bytes mix into the result's. The top row keeps its
  /// pixels and the bottom row becomes a copy of the smoothed row above it.
  /// 0; 1 for an empty rectangle; 2 for one narrower or lower than 4 pixels;
  /// 3 when its row buffer cannot be had. Nothing changes on a failure.
  [[nodiscard]] virtual std::int32_t Blur(const Rect* rect);
  /// Pixelates \p rect in squares of \p block pixels (ISurface::Mosaic). 0;
  /// -2 and nothing changed for a block below 1.
  [[nodiscard]] virtual std::int32_t Mosaic(std::int32_t block, const Rect* rect);
  /// Inverts red, green and blue of \p rect (XOR 0xFFFFFF); alpha stays.
  /// Always 0.
  virtual std::int32_t Invert(const Rect* rect);
  /// Scales red, green and blue of \p rect by \p rate / 256, floored, and
  /// clears every alpha byte (rate 256 keeps the colours); channels are held
  /// to 0..255 for rates outside 0..256. Always 0.
  virtual std::int32_t Brightness(std::int32_t rate, const Rect* rect);
  /// Scales the alpha bytes of \p rect: a becomes bits 8-15 of a x \p rate
  /// (floor(a x rate / 256) for 0-256; 512 doubles modulo 256). Rate 256
  /// returns at once. Always 0.
  virtual std::int32_t ScaleAlpha(std::int32_t rate, const Rect* rect);
  /// Inverts the alpha bytes of \p rect (XOR 0xFF000000); colours stay.
  /// Always 0.
  virtual std::int32_t InvertAlpha(const Rect* rect);

  /// The opacity 0-255 at a point: with HasAlpha the pixel's alpha byte;
  /// without, 0 for a pixel equal to the colour key (all 32 bits) and 255
  /// for any other; 0 outside the surface.
  [[nodiscard]] virtual std::int32_t AlphaAt(std::int32_t x, std::int32_t y) const;
  /// Frees the pixels.
  virtual ~SurfaceImpl();

  // Non-virtual operations, the same for both variants.

  /// Allocates \p width x \p height pixels, all 0 (black, alpha 0); IsLoaded
  /// and HasAlpha become false.
  ///
  /// 0; 1 and an empty surface when the size breaks the surface rule
  /// (dusk/base/picture_size.h: a side not positive, or pixels and row
  /// table beyond signed 32-bit byte counts), or without memory.
  [[nodiscard]] std::int32_t Create(std::int32_t width, std::int32_t height);
  /// Frees the pixels: the surface is empty, IsLoaded and HasAlpha false; the
  /// colour key stays. Always 0.
  std::int32_t Release();
  /// Fills \p rect, cut to the surface, or the whole surface, with \p color;
  /// 0xFFFFFFFF selects the default fill 0. 0; 1 when the surface is empty.
  [[nodiscard]] std::int32_t Clear(std::uint32_t color, const Rect* rect);
  /// The width and height; (0, 0) when the surface is empty.
  void GetSize(std::int32_t& width, std::int32_t& height) const;
  /// The pixel at (\p x, \p y); 0 outside the surface.
  [[nodiscard]] Pixel32 GetPixel(std::int32_t x, std::int32_t y) const;
  /// The first pixel; null when empty. Row y begins y x BytesPerRow() bytes
  /// after it: with no gap unless the surface wraps the caller's memory.
  [[nodiscard]] Pixel32* GetPixels() { return pixels_; }
  /// \copydoc GetPixels()
  [[nodiscard]] const Pixel32* GetPixels() const { return pixels_; }
  /// (0, 0, width, height); all 0 when empty.
  [[nodiscard]] const Rect& SizeRect() const { return size_; }
  /// The bytes from one row's first pixel to the next's: width x 4, or the
  /// stride x 4 of a surface that wraps the caller's memory; 0 when empty.
  [[nodiscard]] std::int32_t BytesPerRow() const { return bytesPerRow_; }
  /// Entry y is the first pixel of row y; null when empty.
  [[nodiscard]] Pixel32* const* RowTable() const { return rowTable_.get(); }
  /// \p rect (null: the whole surface) cut to the surface; may be empty.
  [[nodiscard]] Rect ClipToSize(const Rect* rect) const;
  /// Sets \p out to ClipToSize(\p rect).
  void ClipToSize(Rect& out, const Rect* rect) const { out = ClipToSize(rect); }
  /// Sets the colour key to red x 65536 + green x 256 + blue, each 0-255.
  /// Always 0.
  std::int32_t SetColorKey(std::int32_t red, std::int32_t green, std::int32_t blue);
  /// Sets the colour key to the red, green and blue of the pixel at (\p x,
  /// \p y), alpha 0. 0; 1 and the key unchanged outside the surface.
  std::int32_t SetColorKeyAt(std::int32_t x, std::int32_t y);
  /// The colour key that keyed blits compare source pixels with.
  [[nodiscard]] std::uint32_t GetColorKey() const { return colorKey_; }
  /// True after a successful Load or LoadWithAlpha.
  [[nodiscard]] bool IsLoaded() const { return isLoaded_; }
  /// Writes \p rect as a 24-bit BMP file (Surface::Save, which lists the
  /// results).
  [[nodiscard]] std::int32_t Save(std::string fileName, const Rect* rect) const;
  /// Load keeping the picture's transparency (Surface::LoadWithAlpha, which
  /// lists the results).
  [[nodiscard]] std::int32_t LoadWithAlpha(std::string_view fileName);
  /// The whole surface as a kbi file (Surface::SaveKbi, which lists the
  /// results).
  [[nodiscard]] std::int32_t SaveKbi(std::string_view fileName, bool compress) const;
  /// The whole surface as a PNG file (Surface::SavePng, which lists the
  /// results).
  [[nodiscard]] std::int32_t SavePng(std::string_view fileName) const;
  /// The whole surface as a WebP file (Surface::SaveWebp, which lists the
  /// results).
  [[nodiscard]] std::int32_t SaveWebp(std::string_view fileName, const WebpOptions& options) const;
  /// Fills the surface from the whole content of a kbi file held in memory,
  /// \p size bytes at \p content.
  ///
  /// KbiResult's values: 0; 1 null or shorter than its 24-byte header; 2 the
  /// header's size is not allowed (PictureSizeAllowed) or the surface cannot
  /// be created at it; 3 the pixel data does not match the header (more bytes
  /// than the size holds, data cut short, a compressed count of 0). Pixels
  /// past the header's byte count are 0. Every failure leaves the surface
  /// empty.
  [[nodiscard]] std::int32_t LoadKbiContent(const std::uint8_t* content, std::size_t size);
  /// Loads only the part \p region of the picture of a file
  /// (Surface::LoadRegion, which lists the rules and results).
  [[nodiscard]] std::int32_t LoadRegion(std::string fileName, const Rect& region,
                                        Size* pictureSize);
  /// LoadRegion of a file already read; \p file must not change during the
  /// call. \p beforeWhole, when set, is called once before a picture is
  /// decoded whole (its kind has no region decoder, or it asks to be read
  /// whole), so that a caller measuring memory can count the whole picture.
  [[nodiscard]] std::int32_t LoadRegion(FileImage& file, const Rect& region, Size* pictureSize,
                                        const std::function<void()>& beforeWhole = {});

  /// Fills BltState for a blit of \p src placed at (\p x, \p y): the clipping
  /// step every normal blit starts with. 0 when something is to be drawn,
  /// 1 when nothing is.
  [[nodiscard]] std::int32_t ClipBlt(const Surface& src, std::int32_t x, std::int32_t y,
                                     const Rect* srcRect, const Size* dstSize, const Rect* clip);
  /// ClipBlt for the mirrored blits, which read each source row from its
  /// right end; 1 also for a \p srcRect whose left exceeds its right.
  [[nodiscard]] std::int32_t ClipBltMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                           const Rect* srcRect, const Size* dstSize,
                                           const Rect* clip);
  /// The state the last clipping step left.
  [[nodiscard]] const BltState& GetBltState() const { return bltState_; }

  /// Makes this surface a copy of \p source (Surface::Clone): its size and
  /// pixels, copied row by row through the row tables into rows of its
  /// own, its colour key and both flags. 0; 1 and this surface empty, with
  /// \p source's colour key, when there is no memory or the size breaks the
  /// surface rule. Copying a surface onto itself keeps it.
  [[nodiscard]] std::int32_t CopyFrom(const SurfaceImpl& source);

  /// \name Pixels of the caller's memory, pictures from bytes in memory
  ///@{
  /// Shows the caller's \p pixels as a \p width x \p height surface whose
  /// rows are \p stride pixels apart (Surface::Wrap, which lists the rules
  /// and results).
  [[nodiscard]] std::int32_t Wrap(std::span<Pixel32> pixels, std::int32_t width,
                                  std::int32_t height, std::int32_t stride);
  /// Whether the pixels are the caller's memory given to Wrap.
  [[nodiscard]] bool IsWrapped() const { return pixels_ != nullptr && !block_; }
  /// Load of the picture held in \p bytes (Surface::LoadFromMemory, which
  /// lists the rules).
  [[nodiscard]] std::int32_t LoadFromMemory(std::span<const std::byte> bytes,
                                            std::string_view name);
  /// LoadWithAlpha of the picture held in \p bytes
  /// (Surface::LoadWithAlphaFromMemory).
  [[nodiscard]] std::int32_t LoadWithAlphaFromMemory(std::span<const std::byte> bytes,
                                                     std::string_view name);
  /// LoadWithAlpha's route for \p file once FileImage::Read or ReadMemory
  /// gave it \p read; its extension chooses the kbi route as a name's does.
  /// LoadWithAlpha's results.
  [[nodiscard]] std::int32_t LoadWithAlphaRead(FileImage& file, std::int32_t read);
  ///@}

 protected:
  /// Create without clearing, for loaders that overwrite every pixel at
  /// once; Create's results.
  std::int32_t Allocate(std::int32_t width, std::int32_t height);
  /// The blit state, for the variants' pixel loops.
  BltState& MutableBltState() { return bltState_; }
  /// Load's route for kbi files: LoadKbiContent of the file's content, or 1
  /// when it cannot be read.
  std::int32_t LoadKbi(std::string_view fileName);
  /// Load's route for every file but kbi, from its bytes already read;
  /// Load's results for such a file.
  std::int32_t LoadDecoded(FileImage& file);
  /// Sets the IsLoaded flag.
  void SetLoaded(bool loaded) { isLoaded_ = loaded; }

 private:
  // LoadDecoded's first route: true when the picture was decoded straight
  // into the surface; false leaves it empty.
  bool LoadStraight(const FileImage& file);
  // LoadRegion's two ends: the decoded region taken as the surface, and a
  // whole loaded picture cut to the region.
  std::int32_t TakeRegion(const codecs::RegionPixels& region, bool kbi, Size* pictureSize);
  std::int32_t CutToRegion(const Rect& region, bool kbi, Size* pictureSize);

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

/// Whether LoadRegion reads the file of \p file by region (its kind has a
/// region decoder, which may still ask for the whole picture) rather than
/// whole, then cut.
[[nodiscard]] bool ReadsByRegion(const FileImage& file);

/// Creates the variant for a processor level: SurfaceImplPlain for levels 1
/// and 2, SurfaceImplMmx for 3 and 4 (on x86 builds). Null when there is no
/// memory.
[[nodiscard]] std::unique_ptr<SurfaceImpl> CreateSurfaceImpl(std::int32_t cpuLevel);

/// Moves \p n pixels from \p s to \p d with memmove's result (the spans may
/// overlap), in the vector form of the variant this processor gets, never
/// through the C library's string instructions, whose speed on rows of a few
/// kilobytes varies tenfold with the processor and the two addresses. For
/// row copies outside the blits.
void MovePixels(Pixel32* d, const Pixel32* s, std::size_t n);

}  // namespace dusk
