/*
 * Writes a 24-bit bitmap by laying the whole file out in one buffer and handing that to a single
 * write. WriteBmp24 settles the size first, then fills the header, then asks the row callback for
 * each picture row from the top and places it from the file's end backwards. PackPixelsAsBgr
 * stands apart from this path: it turns 32-bit pixels into the three-byte form such a callback has
 * to deliver.
 */
#include "dusk/surface/bmp_writer.h"

#include <bit>
#include <cstring>
#include <limits>

#include "dusk/base/alloc.h"
#include "dusk/file/file.h"
#include "dusk/platform/cpu.h"
#include "dusk/platform/simd_forms_here.h"

namespace dusk {
namespace {

constexpr std::int32_t Code(WriteResult result) { return static_cast<std::int32_t>(result); }

// Stored byte by byte, so neither the machine's byte order nor an unaligned offset such as 2
// matters.
void PutLe16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutLe32(std::uint8_t* p, std::uint32_t v) {
  PutLe16(p, v & 0xFFFF);
  PutLe16(p + 2, v >> 16);
}

void WriteHeader(std::uint8_t* p, std::uint32_t fileSize, std::int32_t width, std::int32_t height) {
  // Fields not set below stay zero, among them the compression field, where zero means
  // uncompressed.
  std::memset(p, 0, kBmpHeaderSize);
  PutLe16(p + 0, 0x4D42);  // "BM"
  PutLe32(p + 2, fileSize);
  PutLe32(p + 10, kBmpHeaderSize);
  PutLe32(p + 14, 40);
  PutLe32(p + 18, static_cast<std::uint32_t>(width));
  PutLe32(p + 22, static_cast<std::uint32_t>(height));  // positive: bottom-up rows
  PutLe16(p + 26, 1);
  PutLe16(p + 28, 24);
  PutLe32(p + 38, kBmpPixelsPerMetre);
  PutLe32(p + 42, kBmpPixelsPerMetre);
}

}  // namespace

std::int32_t WriteBmp24(std::string_view fileName, std::int32_t width, std::int32_t height,
                        const BmpRowSource& row) {
  if (width <= 0 || height <= 0) return Code(WriteResult::kCannotCreate);
  const std::int64_t stride = Bmp24Stride(width);
  // Divided first: stride x height of the widest pictures passes 64 bits.
  constexpr std::int64_t kMaxFile = std::numeric_limits<std::int32_t>::max();
  // The quotient rounds down, yet the test is exact: at stride 90000 a height of 23860 passes and
  // 23861 is refused.
  if (stride > (kMaxFile - kBmpHeaderSize) / height) return Code(WriteResult::kCannotCreate);
  const std::int64_t fileSize = stride * height + kBmpHeaderSize;
  auto buffer = platform::TryAllocArray<std::uint8_t>(static_cast<std::size_t>(fileSize));
  if (!buffer) return Code(WriteResult::kWriteFailed);
  WriteHeader(buffer.get(), static_cast<std::uint32_t>(fileSize), width, height);
  // 0 to 3 bytes: a width of 5 gives 15 bytes in a stride of 16, so 1.
  const std::size_t pad = static_cast<std::size_t>(stride - 3 * std::int64_t{width});
  // The top row is the file's last.
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* out = buffer.get() + kBmpHeaderSize + (height - 1 - y) * stride;
    row(y, out);
    std::memset(out + 3 * std::size_t(width), 0, pad);
  }
  return FileImage::Write(fileName, buffer.get(), static_cast<std::uint32_t>(fileSize));
}

bool HasBgrForm(SimdTarget form) { return SimdFormHere(form) && SimdSupported(form); }

SimdTarget BestBgrForm() {
  static const SimdTarget best = BestSimdOf(SimdFormHere);
  return best;
}

void PackPixelsAsBgr(const std::uint32_t* in, std::int32_t count, std::uint8_t* out,
                     SimdTarget form) {
  std::int32_t i = 0;
#if defined(DUSK_SIMD_AVX2)
  if (form == SimdTarget::kAvx2) {
    // The three stages share i, in and out, each going on where the last stopped: 21 pixels go as
    // 16 here, 4 as words and 1 as bytes.
    i = avx2::PackBgr(in, count, out);
    in += i;
    out += 3 * i;
  }
#else
  (void)form;
#endif
  if constexpr (std::endian::native == std::endian::little) {
    // Four pixels make three whole words.
    for (; i + 4 <= count; i += 4, in += 4, out += 12) {
      const std::uint32_t a = in[0] & 0xFFFFFF, b = in[1] & 0xFFFFFF, c = in[2] & 0xFFFFFF,
                          d = in[3] & 0xFFFFFF;
      // The low byte is stored first, so b's blue fills the top byte of the first word and its
      // green and red open the second. Without the masks a's alpha would mix into b's blue.
      const std::uint32_t words[3] = {a | b << 24, b >> 8 | c << 16, c >> 16 | d << 8};
      std::memcpy(out, words, 12);
    }
  }
  for (; i < count; ++i, ++in) {
    *out++ = static_cast<std::uint8_t>(*in);
    *out++ = static_cast<std::uint8_t>(*in >> 8);
    *out++ = static_cast<std::uint8_t>(*in >> 16);
  }
}

}  // namespace dusk
