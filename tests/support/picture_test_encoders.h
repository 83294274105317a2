// Test helpers: small JPEG, PNG and GIF files made with the same libraries
// the picture loader decodes with, from pixels the tests choose.
#pragma once

#include <gif_lib.h>
#include <spng.h>
#include <turbojpeg.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace dusk::platform::testing {

using Bytes = std::vector<std::uint8_t>;

// Straight-alpha pixels 0xAARRGGBB of a 2 x 2 picture with every kind of alpha.
inline const std::vector<std::uint32_t> kTranslucent = {0x00102030, 0x80FF0000, 0xFF00FF00,
                                                        0x400000FF};

// Pixels 0xAARRGGBB as RGBA8 bytes, the order EncodePng takes.
inline Bytes RgbaOf(const std::vector<std::uint32_t>& pixels) {
  Bytes rgba;
  for (std::uint32_t p : pixels) {
    rgba.insert(rgba.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                             static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
  }
  return rgba;
}

// RGBA8 rows, top first.
inline Bytes EncodePng(const Bytes& rgba, std::uint32_t width, std::uint32_t height) {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = width;
  ihdr.height = height;
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  spng_set_ihdr(ctx, &ihdr);
  Bytes out;
  if (spng_encode_image(ctx, rgba.data(), rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0) {
    std::size_t size = 0;
    int error = 0;
    void* buffer = spng_get_png_buffer(ctx, &size, &error);
    if (buffer != nullptr) {
      const auto* bytes = static_cast<const std::uint8_t*>(buffer);
      out.assign(bytes, bytes + size);
      std::free(buffer);
    }
  }
  spng_ctx_free(ctx);
  return out;
}

// RGB rows, top first.
inline Bytes EncodeJpeg(const Bytes& rgb, int width, int height, int quality) {
  tjhandle handle = tjInitCompress();
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  Bytes out;
  if (tjCompress2(handle, rgb.data(), width, width * 3, height, TJPF_RGB, &buffer, &size,
                  TJSAMP_444, quality, 0) == 0) {
    out.assign(buffer, buffer + size);
  }
  tjFree(buffer);
  tjDestroy(handle);
  return out;
}

// The RGBA pixels TurboJPEG decodes from a JPEG.
inline Bytes DecodeJpegRgba(const Bytes& jpeg, int width, int height) {
  tjhandle handle = tjInitDecompress();
  Bytes out(static_cast<std::size_t>(width) * height * 4);
  tjDecompress2(handle, jpeg.data(), jpeg.size(), out.data(), width, width * 4, height, TJPF_RGBA,
                0);
  tjDestroy(handle);
  return out;
}

// The RGBA pixels libspng decodes from a PNG (transparency applied).
inline Bytes DecodePngRgba(const Bytes& png) {
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_png_buffer(ctx, png.data(), png.size());
  std::size_t size = 0;
  spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
  Bytes out(size);
  spng_decode_image(ctx, out.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
  spng_ctx_free(ctx);
  return out;
}

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  int transparent = -1;
  Bytes indices;  // rows top first, as the picture shows them
};

inline int AppendBytes(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// A GIF of one frame on a screen of width x height with a global color map
// of RGB triples (its count a power of two).
inline Bytes EncodeGif(int width, int height, const Bytes& colors, const GifFrame& frame) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendBytes, &error);
  const int count = static_cast<int>(colors.size() / 3);
  ColorMapObject* map =
      GifMakeMapObject(count, reinterpret_cast<const GifColorType*>(colors.data()));
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, width, height, 8, 0, map);
  if (frame.transparent >= 0) {
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = frame.transparent;
    GifByteType ext[4];
    std::size_t n = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
  }
  EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                   nullptr);
  std::vector<int> order;
  if (frame.interlaced) {
    const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = starts[pass]; y < frame.height; y += steps[pass]) order.push_back(y);
    }
  } else {
    for (int y = 0; y < frame.height; ++y) order.push_back(y);
  }
  for (int y : order) {
    Bytes row(frame.indices.begin() + y * frame.width,
              frame.indices.begin() + (y + 1) * frame.width);
    EGifPutLine(gif, row.data(), frame.width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

}  // namespace dusk::platform::testing
