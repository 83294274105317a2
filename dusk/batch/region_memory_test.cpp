// A picture far larger than the canvas goes through the engine holding
// little more than the canvas's part: an 8000 x 8000 JPEG and PNG, whose
// whole pixels alone would be 256 MB, load within 16 MB of the library's
// blocks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dusk/batch/batch.h"
#include "tests/support/no_memory_for_tests.h"
#include "tests/support/picture_forms.h"
#include "tests/support/test_folder.h"

namespace dusk {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kSide = 8000;
// 16 MB is about a fifteenth of the 8000 x 8000 x 4 = 256,000,000 bytes the whole picture takes.
constexpr std::size_t kBudget = std::size_t{16} << 20;

// Smooth ramps: small files, so that the file's bytes leave the budget to
// the pixels.
void RampRow(int y, int channels, std::uint8_t* row) {
  for (int x = 0; x < kSide; ++x) {
    for (int c = 0; c < channels; ++c) {
      // The sum wraps modulo 256 in the cast: at x = 7999, y = 7999, channel 0 it is 258 + 470 =
      // 728, stored as 216. Alpha, channel 3, stays opaque.
      row[x * channels + c] = static_cast<std::uint8_t>(c == 3 ? 255 : (x / 31 + y / (c + 17)));
    }
  }
}

Bytes LargeJpeg() {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The error manager has to be in place before jpeg_create_compress, which already reports its
  // failures through it.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Given a null buffer and size 0, libjpeg allocates the output itself and grows it as needed;
  // the caller then owns it.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = kSide;
  info.image_height = kSide;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so it is set first; they also reset the quality tables,
  // so jpeg_set_quality comes after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  Bytes row(std::size_t{kSide} * 3);
  while (info.next_scanline < info.image_height) {
    RampRow(static_cast<int>(info.next_scanline), 3, row.data());
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  // Finishing flushes the last bytes and settles buffer and size, so the copy has to wait for it.
  jpeg_finish_compress(&info);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&info);
  return out;
}

Bytes LargePng() {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = kSide;
  ihdr.height = kSide;
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  spng_set_ihdr(ctx, &ihdr);
  Bytes row(std::size_t{kSide} * 4);
  Bytes out;
  // A progressive start takes no pixels, only readies the context for rows; with the finalize flag
  // the last row also ends the PNG.
  int error = spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG,
                                SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
  for (int y = 0; error == 0 && y < kSide; ++y) {
    RampRow(y, 4, row.data());
    error = spng_encode_row(ctx, row.data(), row.size());
  }
  // The last row returns SPNG_EOI rather than 0. Any other error leaves out empty, which the
  // test's ASSERT_FALSE catches.
  if (error == SPNG_EOI) {
    std::size_t size = 0;
    // Taking the buffer passes its ownership to the caller, so spng_ctx_free does not release it.
    void* buffer = spng_get_png_buffer(ctx, &size, &error);
    if (buffer != nullptr) {
      out.assign(static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + size);
      std::free(buffer);
    }
  }
  spng_ctx_free(ctx);
  return out;
}

TEST(RegionMemoryTest, ALargePictureHoldsTheCanvasNotItsWhole) {
  const testing::ScratchFolder folder("region-memory");
  // Both files are encoded while the list is built, before a budget exists.
  for (const auto& [name, file] :
       {std::pair{"large.jpg", LargeJpeg()}, std::pair{"large.png", LargePng()}}) {
    ASSERT_FALSE(file.empty()) << name;
    const std::string path = (folder.path() / name).string();
    testing::WriteWholeFile(path, file);
    const std::vector<std::string> names = {path};
    BatchItem item;
    BatchOptions options;
    options.workers = 1;
    options.onItemDone = [&](const BatchItem& done) { item = done; };
    {
      platform::testing::MemoryBudget budget(kBudget);
      EXPECT_EQ(RunBatchNames(names, options), 0u);
      // The whole picture does not fit: the budget binds.
      EXPECT_EQ(Surface().Load(path), 1) << name;
    }
    EXPECT_EQ(item.loadResult, 0) << name;
    EXPECT_FALSE(item.noMemory) << name;
    EXPECT_EQ(item.saveResult, 0) << name;
  }
}

}  // namespace
}  // namespace dusk
