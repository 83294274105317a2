// The picture loader: the kinds of the table that have a decoder
// (codecs/kinds.h: JPEG, PNG, GIF, WebP, AVIF and TIFF: the first frame of
// GIF and WebP, the first image of AVIF, the first page of TIFF)
// decoded from bytes in memory into a picture that reports its size and
// draws itself into a device context.
//
// Refused (Decode returns null), with its cause (codecs::DecodeCause):
// bytes of no such kind, damaged or truncated data (a JPEG that its decoder
// warns about counts as damaged) and pictures of 0 pixels are kDamaged;
// sizes that PictureSizeAllowed refuses (base/picture_size.h) kTooLarge,
// before their pixels are allocated; a picture whose pixels, or the
// decoding library's own memory, could not be had kNoMemory.
//
// JPEG: gray, YCbCr or RGB; a CMYK or YCCK file (libjpeg turns YCCK into
// CMYK) becomes RGB by InkToLight (codecs/cmyk.h) of its inks, where a file
// with an Adobe marker stores each ink inverted (255 - ink, as Adobe's tools
// write it) and a file without one stores the ink itself.
//
// PNG: the transparency chunk applies; no gamma correction. GIF: the picture
// is the logical screen; pixels the first frame does not cover, and its
// transparent index, are fully transparent; indices past the color map are
// opaque black. Only the part of the frame that lies on the screen is kept,
// and its data is read only as far as that part reaches. WebP: lossy or
// lossless, alpha as stored; an animation is its first frame drawn on the
// canvas, the rest transparent. AVIF: the primary image (a grid put
// together) or a sequence's first, converted to 8-bit RGB by libavif
// (codecs/avif.cpp tells its rules), straight alpha.
//
// TIFF (classic or BigTIFF, either byte order): the first page, any
// compression libtiff reads, in strips or tiles, samples interleaved or in
// planes, unsigned integers of 1 to 16 bits. Each sample of b bits becomes
// 8 by round(v x 255 / (2^b - 1)), that is (v x 255 + (2^b - 1) / 2) /
// (2^b - 1): (v x 255 + 32767) / 65535 at 16 bits, 8 bits as stored. Gray
// (min-is-black; min-is-white inverted, 255 - gray); palette of 1 to 8 bits,
// its 16-bit entries by the same rule; RGB; CMYK (ink set CMYK) through
// InkToLight (codecs/cmyk.h); a JPEG-compressed YCbCr picture as RGB by
// libtiff's own conversion. The first extra sample is alpha when
// ExtraSamples says so: unassociated alpha is straight; associated
// (premultiplied) alpha is made straight after the colour model, each
// channel round(c x 255 / a), at most 255, 0 where a is 0; other extra
// samples are ignored. The Orientation tag is ignored: the rows are shown
// as stored, the first at the top. libtiff's errors, and its warnings once
// pixel data is being decoded (a JPEG stream that ends early), make the
// file damaged, as a strip or tile cut short does; its warnings about the
// directory (an unknown tag) do not. A tile beyond PictureSizeAllowed is
// refused as too large.
//
// On Windows the system's OLE picture loader decodes the same kinds but
// WebP, AVIF and TIFF, which have no decoder there, and the picture draws itself; its other
// refusals are the system's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "dusk/base/picture_size.h"
#include "dusk/image/codecs/kinds.h"
#include "dusk/platform/bitmap.h"

namespace dusk::platform {

struct NativePicture;  // opaque

class Picture {
 public:
  // Decoded red, green, blue, alpha bytes (straight alpha), top row first.
  Picture(std::unique_ptr<std::uint8_t[]> rgba, std::int32_t width, std::int32_t height);

  // Decodes with the decoder of the kind the first bytes name (codecs/kinds.h);
  // cause tells why it returned null, and is kDecoded otherwise.
  static std::unique_ptr<Picture> Decode(const std::uint8_t* data, std::size_t size,
                                         codecs::DecodeCause& cause);
  // Decode for callers that need no cause.
  static std::unique_ptr<Picture> Decode(const std::uint8_t* data, std::size_t size);

  // The kind it was decoded as.
  PictureFormat Format() const { return format_; }

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  // The size in HIMETRIC units (0.01 mm) at kDotsPerInch, as the platform's
  // picture objects report it; rounded to the nearest unit, so converting
  // back at kDotsPerInch gives the size in pixels again.
  std::int32_t HimetricWidth() const;
  std::int32_t HimetricHeight() const;
  const std::uint8_t* Rgba() const { return rgba_.get(); }

  // Draws the picture upright into the bitmap selected into dc, its top-left
  // corner at (x, y), scaled to width x height by nearest pixel (unscaled
  // when they are the picture's size), clipped to the bitmap. A pixel of
  // alpha 255 replaces the bitmap's, alpha 0 leaves it as it was, and
  // between them each channel becomes (s x a + d x (255 - a) + 127) / 255.
  // False without a bitmap or for a width or height below 1.
  bool Render(DeviceContext* dc, std::int32_t x, std::int32_t y, std::int32_t width,
              std::int32_t height) const;

 private:
#ifdef _WIN32
  friend std::unique_ptr<Picture> DecodeWithSystemLoader(const std::uint8_t* data, std::size_t size,
                                                         codecs::DecodeCause& cause);
#endif
  std::unique_ptr<std::uint8_t[]> rgba_;
  std::int32_t width_;
  std::int32_t height_;
  PictureFormat format_ = PictureFormat::kUnknown;
  // Where the platform decodes and draws pictures itself (Windows: the OLE
  // picture object), its own object; rgba_ is then empty.
  std::unique_ptr<NativePicture, void (*)(NativePicture*)> native_{nullptr, nullptr};
};

// Encodes width x height pixels of straight-alpha red, green, blue, alpha
// bytes (top row first) as a PNG file: 8-bit RGB when every pixel is
// opaque, 8-bit RGBA otherwise, no ancillary chunks. False without memory,
// for a size below 1 x 1, or when the build has no encoder (see
// HasPngEncoder). The PNG kind's encoder (codecs/png.cpp).
bool EncodePng(const std::uint8_t* rgba, std::int32_t width, std::int32_t height,
               std::vector<std::uint8_t>& png);
// Whether the PNG kind has an encoder: libspng's on POSIX; the Windows
// build has none.
bool HasPngEncoder();

// How a WebP file is written: lossless, or lossy at a quality of 0 (smallest)
// to 100 (best). Alpha is kept exactly in both.
struct WebpEncoding {
  bool lossless = true;
  int quality = 75;
};
// Encodes pixels as EncodePng takes them into a WebP file; false without
// memory, for a size below 1 x 1 or beyond WebP's 16383, a quality outside
// 0 to 100, or when the build has no encoder (see HasWebpEncoder). The WebP
// kind's encoder (codecs/webp.cpp).
bool EncodeWebp(const std::uint8_t* rgba, std::int32_t width, std::int32_t height,
                const WebpEncoding& encoding, std::vector<std::uint8_t>& file);
// Whether the WebP kind has an encoder: libwebp's where the build found it.
bool HasWebpEncoder();

}  // namespace dusk::platform
