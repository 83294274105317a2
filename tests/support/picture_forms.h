// Test helpers: JPEG and PNG files of every stored form the decoders meet
// (each JPEG subsampling, gray, progressive, restart markers, CMYK and YCCK
// inks with and without an Adobe marker; each PNG
// colour type and depth, palettes with transparency, interlacing), made
// with libjpeg's and libspng's encoders from samples the tests choose.
#pragma once

#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <spng.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace dusk::platform::testing {

struct JpegForm {
  int hSample = 1;  // the luma's sampling factors; chroma has 1 x 1
  int vSample = 1;
  bool gray = false;  // one component: the red channel of the samples
  bool progressive = false;
  int restartRows = 0;  // a restart marker every so many MCU rows; 0 none
};

// RGB samples, top row first.
inline std::vector<std::uint8_t> EncodeJpegForm(const std::vector<std::uint8_t>& rgb, int width,
                                                int height, const JpegForm& form) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = form.gray ? 1 : 3;
  info.in_color_space = form.gray ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  info.comp_info[0].h_samp_factor = form.hSample;
  info.comp_info[0].v_samp_factor = form.vSample;
  info.restart_in_rows = form.restartRows;
  if (form.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  while (info.next_scanline < info.image_height) {
    const std::uint8_t* from = rgb.data() + std::size_t(info.next_scanline) * width * 3;
    for (int x = 0; x < width * 3; ++x) row[x] = form.gray ? from[x / 3 * 3] : from[x];
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<std::uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&info);
  return out;
}

// How EncodeJpegInks stores four components.
struct JpegInks {
  J_COLOR_SPACE space = JCS_CMYK;  // JCS_CMYK or JCS_YCCK
  bool adobe = true;               // an Adobe marker (libjpeg writes one by default)
  bool progressive = false;
};

// C, M, Y, K samples as stored, top row first, at quality 100 without
// subsampling.
inline std::vector<std::uint8_t> EncodeJpegInks(const std::vector<std::uint8_t>& cmyk, int width,
                                                int height, const JpegInks& form) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, form.space);
  jpeg_set_quality(&info, 100, TRUE);
  for (int c = 0; c < 4; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  info.write_Adobe_marker = form.adobe ? TRUE : FALSE;
  if (form.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[] = {const_cast<JSAMPLE*>(cmyk.data()) +
                       std::size_t(info.next_scanline) * width * 4};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<std::uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&info);
  return out;
}

// The C, M, Y, K samples libjpeg decodes from a file of four components, as
// stored (YCCK turned into CMYK); for good files only.
inline std::vector<std::uint8_t> DecodeJpegInks(const std::vector<std::uint8_t>& jpeg) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_CMYK;
  jpeg_start_decompress(&info);
  std::vector<std::uint8_t> out(std::size_t(info.output_width) * info.output_height * 4);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[] = {out.data() + std::size_t(info.output_scanline) * info.output_width * 4};
    jpeg_read_scanlines(&info, rows, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return out;
}

struct PngForm {
  std::uint8_t colorType = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  std::uint8_t bitDepth = 8;
  bool interlaced = false;
  std::vector<std::uint8_t> palette;       // RGB triples, for SPNG_COLOR_TYPE_INDEXED
  std::vector<std::uint8_t> paletteAlpha;  // the tRNS chunk of a palette
};

// Samples in the PNG's own layout (16-bit samples big-endian), rows of
// width pixels top first; depths below 8 are not made here.
inline std::vector<std::uint8_t> EncodePngForm(const std::vector<std::uint8_t>& samples,
                                               std::uint32_t width, std::uint32_t height,
                                               const PngForm& form) {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = width;
  ihdr.height = height;
  ihdr.bit_depth = form.bitDepth;
  ihdr.color_type = form.colorType;
  ihdr.interlace_method = form.interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE;
  spng_set_ihdr(ctx, &ihdr);
  if (!form.palette.empty()) {
    spng_plte plte{};
    plte.n_entries = static_cast<std::uint32_t>(form.palette.size() / 3);
    for (std::uint32_t i = 0; i < plte.n_entries; ++i) {
      plte.entries[i] = {form.palette[3 * i], form.palette[3 * i + 1], form.palette[3 * i + 2], 0};
    }
    spng_set_plte(ctx, &plte);
  }
  if (!form.paletteAlpha.empty()) {
    spng_trns trns{};
    trns.n_type3_entries = static_cast<std::uint32_t>(form.paletteAlpha.size());
    for (std::size_t i = 0; i < form.paletteAlpha.size(); ++i) {
      trns.type3_alpha[i] = form.paletteAlpha[i];
    }
    spng_set_trns(ctx, &trns);
  }
  std::vector<std::uint8_t> out;
  if (spng_encode_image(ctx, samples.data(), samples.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) ==
      0) {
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

}  // namespace dusk::platform::testing
