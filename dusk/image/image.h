// Image decoding: an ImageDecoder turns the bytes of one file, held by a
// FileImage, into a picture that can be measured and drawn. It tries three
// kinds in a fixed order: a Windows bitmap read in place (the BMP kind), a
// JPEG, PNG, GIF, WebP, AVIF or TIFF picture decoded by the platform's picture loader (the
// picture kind), and a picture decoded by a plug-in chosen by the file's
// extension (the plug-in kind). Clients obtain decoders from the factory of
// the process's DecoderFactoryHolder.
//
// The decoder never copies or frees the file's bytes: the FileImage given to
// Load must stay alive and unchanged until the decoder is released or
// destroyed.
//
// Bitmaps are checked when loaded: a header that is not one of the 12-, 40-,
// 52-, 56-, 108- or 124-byte forms, a format the renderer cannot draw, a
// pixel offset, color table or uncompressed rows outside the file, a height
// of -2^31, or a size that PictureSizeAllowed refuses (base/picture_size.h:
// the surface rule and the picture limit) is refused. Top-down bitmaps report
// their height as a positive number and are copied and drawn upright. A
// plug-in's reported size passes the same test, or the picture has no size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "dusk/base/types.h"
#include "dusk/image/codecs/kinds.h"
#include "dusk/image/dib_format.h"
#include "dusk/image/plugin_abi.h"
#include "dusk/platform/bitmap.h"
#include "dusk/platform/dynlib.h"

namespace dusk {

class FileImage;  // file/

namespace platform {
class Picture;
}

// One entry of a logical palette: red, green, blue, flags.
struct PaletteEntry {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t flags = 0;
};
inline constexpr std::uint8_t kPaletteExplicit = 2;  // red + 256 x green is a hardware index
inline constexpr std::uint8_t kPaletteReservedNoCollapse = 5;

class ImageDecoder {
 public:
  ImageDecoder();
  ImageDecoder(const ImageDecoder&) = delete;
  ImageDecoder& operator=(const ImageDecoder&) = delete;

  // The operations in their fixed order. Results are 0 on success.

  // 0 when one kind accepts the file, else 1. Call once per decoder.
  virtual std::int32_t Load(FileImage* file);
  // 1 when no kind is active (the outputs are untouched).
  virtual std::int32_t GetSize(std::int32_t* width, std::int32_t* height);
  // Draws the picture upright at (0, 0) into the bitmap selected into dc.
  virtual std::int32_t Draw(platform::DeviceContext* dc);
  // A 24-bit uncompressed bitmap as top-down 0x00RRGGBB rows, pitch bytes
  // apart; dest must hold height rows of width pixels. 1 no BMP kind,
  // 2 compressed, 3 another bit depth.
  virtual std::int32_t Copy32(Pixel32* dest, std::int32_t pitch);
  // Back to empty. 0 (1 would mean a shared picture still has other owners;
  // this build's pictures have one owner).
  virtual std::int32_t Release();
  // 256 entries: the ten at each end name the hardware palette's own, the
  // bitmap's colors sit between. 1 no BMP kind, 2 not 1, 2, 4 or 8 bits.
  virtual std::int32_t GetPalette(PaletteEntry* entries);
  virtual ~ImageDecoder();

  // The kinds' steps, called by the operations above.
  virtual std::int32_t LoadBmp(FileImage* file);
  virtual std::int32_t LoadPicture(FileImage* file);
  virtual std::int32_t LoadPlugin(FileImage* file);
  virtual void FreePluginBuffers();

  // The kind that accepted the file; kNone before Load or after a refusal.
  enum class Kind { kNone, kBmp, kPicture, kPlugin };
  Kind ActiveKind() const;
  // What the picture kind's decoder said of the file at the last
  // LoadPicture: kDecoded when it took it; kNoMemory tells a file it could
  // not decode for want of memory from a damaged one. kDamaged before any.
  codecs::DecodeCause PictureCause() const { return pictureCause_; }

  // Gives dest (height rows of width pixels, pitch bytes apart) the
  // picture's own transparency as straight alpha: PNG and GIF pictures the
  // picture loader decoded itself, and 32-bit bitmaps with an alpha mask
  // (BI_RGB: the top byte) of which at least one pixel is not 0. dest holds
  // the drawn picture; the alpha bytes are set and, for the picture kind,
  // the colours of partly transparent pixels are the unblended ones. 0 done;
  // 1 the picture carries no alpha of its own (dest is unchanged). Where
  // the platform's loader draws its pictures itself (Windows), the picture
  // is drawn once more over white and the alpha taken from the difference
  // (UnblendTwoDrawings): exact alpha, colours of partly transparent pixels
  // within rounding.
  std::int32_t ApplyAlpha(Pixel32* dest, std::int32_t pitch) const;

 private:
  std::int32_t GetBmpSize(std::int32_t* width, std::int32_t* height) const;
  std::int32_t GetPictureSize(std::int32_t* width, std::int32_t* height) const;
  std::int32_t DrawBmp(platform::DeviceContext* dc);
  std::int32_t DrawPicture(platform::DeviceContext* dc);
  std::int32_t GetPluginSize(std::int32_t* width, std::int32_t* height) const;
  std::int32_t DrawPlugin(platform::DeviceContext* dc);

  // BMP kind: pointers into the file's bytes, null when not active.
  const std::uint8_t* fileBytes_ = nullptr;
  const std::uint8_t* infoHeader_ = nullptr;
  const std::uint8_t* pixelBits_ = nullptr;
  std::size_t infoSize_ = 0;   // header, masks and color table, up to the pixels
  std::size_t pixelSize_ = 0;  // from the pixels to the end of the file
  platform::DibFormat format_;
  // Picture kind.
  std::unique_ptr<platform::Picture> picture_;
  codecs::DecodeCause pictureCause_ = codecs::DecodeCause::kDamaged;
  // Plug-in kind: the library and its entry points, the file it decodes
  // (not owned), and the blocks of one Draw, held only while it runs.
  platform::Library plugin_;
  DuskGetPictureInfoFn* getPictureInfo_ = nullptr;
  DuskGetPictureFn* getPicture_ = nullptr;
  FileImage* source_ = nullptr;
  platform::LibraryBlock pluginPixels_;
  platform::LibraryBlock pluginInfo_;
};

class ImageDecoderFactory {
 public:
  // A new, empty decoder, or null when there is no memory.
  virtual std::unique_ptr<ImageDecoder> CreateDecoder() = 0;
  virtual ~ImageDecoderFactory() = default;
};

// The process-wide holder of the current factory, built during static
// initialisation with the default factory.
class DecoderFactoryHolder {
 public:
  DecoderFactoryHolder();
  DecoderFactoryHolder(const DecoderFactoryHolder&) = delete;
  DecoderFactoryHolder& operator=(const DecoderFactoryHolder&) = delete;
  virtual ~DecoderFactoryHolder();

  // Null when the default factory could not be allocated.
  ImageDecoderFactory* GetFactory() const { return factory_.get(); }

 private:
  std::unique_ptr<ImageDecoderFactory> factory_;
};

DecoderFactoryHolder& GetDecoderFactoryHolder();

// The holder's factory's CreateDecoder; null without a factory or memory.
std::unique_ptr<ImageDecoder> CreateDecoder();

// Straight-alpha pixels from a picture drawn twice, over black and over
// white, with each channel of a pixel of alpha a drawn as
// (s x a + d x (255 - a) + 127) / 255: over white every channel is exactly
// 255 - a above the one over black, which gives a; the colour is the one
// over black scaled back by 255 / a, rounded. overBlack becomes the result.
void UnblendTwoDrawings(Pixel32* overBlack, const Pixel32* overWhite, std::size_t count);

// What a file's first bytes say it is, for reports: only decoding tells
// whether it loads. The format is a kind of the table (codecs/kinds.h) that
// sniffing tells (by magic bytes or a container's brand), or kUnknown. The size is the one the header declares (0 when the
// header is cut short or declares a negative width); form describes a bitmap's header, depth and
// compression, a PNG's depth and colour type, whether a WebP is lossy, lossless or animated,
// whether an AVIF is an image or a sequence, or a TIFF's depth, colour model, compression and
// layout.
struct PictureSniff {
  PictureFormat format = PictureFormat::kUnknown;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::string form;
};
PictureSniff SniffPicture(const std::uint8_t* data, std::size_t size);

}  // namespace dusk
