// Load of JPEG and PNG files decoded straight into the surface, held
// against the route it replaces: the picture loader's decode drawn into a
// 32-bit bitmap and copied. Every result, pixel and colour key is that
// route's, for good files of every stored form and for damaged ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dusk/image/codecs/kinds.h"
#include "dusk/surface/dib_bitmap.h"
#include "dusk/surface/surface.h"
#include "tests/support/picture_forms.h"
#include "tests/support/test_folder.h"

namespace dusk {
namespace {

using codecs::RegionResult;
using platform::testing::JpegForm;
using platform::testing::PngForm;
using Bytes = std::vector<std::uint8_t>;

// Cases reuse a few fixed names in this folder, such as p.jpg and d.png, so a case has to write
// its file before anything loads it.
const testing::ScratchFolder folder("load-whole");

// Colour ramps under noise, with alpha (when there is a fourth channel) of
// 0 and 255 in columns between partial values.
Bytes Samples(int width, int height, int channels, int alphaChannel, std::uint32_t seed) {
  // The fixed seed makes a picture repeatable: mt19937 gives the same sequence for the same seed,
  // so a failing case fails again with the same samples.
  std::mt19937 random(seed);
  Bytes out(std::size_t(width) * height * channels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        // The mask keeps the low eight bits, also where 3 - c is negative: x = 0, y = 1, c = 6
        // with noise 0 gives -3, stored as 253.
        int v = ((x * (c + 1) + y * (3 - c)) + static_cast<int>(random() % 64)) & 0xFF;
        // For 16-bit samples alphaChannel is the high byte alone. The low byte keeps its noise, so
        // those alphas lie near the extremes, not on them. An alphaChannel of -1 matches no c.
        if (c == alphaChannel && x % 5 == 0) v = 0;
        if (c == alphaChannel && x % 5 == 1) v = 255;
        out[(std::size_t(y) * width + x) * channels + c] = static_cast<std::uint8_t>(v);
      }
    }
  }
  return out;
}

// What Load gave before: the old route's result, size and pixels with the
// alpha bytes cleared.
struct Loaded {
  // 0 means loaded. After a failure the size stays 0 by 0 and pixels stays empty, which is also
  // what a surface must show after a failed Load.
  std::int32_t result = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<Pixel32> pixels;
};

// The reference for the comparisons. It folds any failure into result 1, so a failing
// Surface::Load has to return exactly 1 to match.
Loaded ThroughBitmap(const std::string& path) {
  DibBitmap bitmap;
  Loaded out;
  if (bitmap.Load(path, 32) != 0) {
    out.result = 1;
    return out;
  }
  bitmap.GetSize(out.width, out.height);
  // Reads the rows as one packed run of width * height pixels; at 32 bits a row needs no padding.
  const auto* bits = reinterpret_cast<const Pixel32*>(bitmap.Bits());
  out.pixels.assign(bits, bits + std::size_t(out.width) * out.height);
  // 0xFF123456 becomes 0x00123456. Only this side is masked, so the straight decoder and Load must
  // themselves leave the top byte zero.
  for (Pixel32& p : out.pixels) p &= 0x00FFFFFFu;
  return out;
}

// Callers pass s.Load(path) as the result argument. Arguments are evaluated before the body runs,
// so the size and pixels read here are those after the load.
Loaded ThroughSurface(const Surface& s, std::int32_t result) {
  Loaded out;
  out.result = result;
  s.GetSize(out.width, out.height);
  const Pixel32* p = s.GetImpl()->GetPixels();
  if (p != nullptr) out.pixels.assign(p, p + std::size_t(out.width) * out.height);
  return out;
}

// How the straight decoder answers: kDecoded and the old pixels, or refused
// where the old route fails or the form needs the whole decode.
enum class Straight { kDecoded, kRefused, kWhole };

// Runs one file three ways: through the old route for the reference, through the kind's
// decodeWhole into a plain buffer, and through Surface::Load. The second step shows whether the
// straight decoder itself answered; the third alone could not, since Load falls back to its usual
// route and may give the same pixels.
void ExpectLoadAsBefore(const codecs::PictureKindEntry& kind, const Bytes& file,
                        const std::string& name, Straight straight, const std::string& what) {
  SCOPED_TRACE(what);
  const std::string path = (folder.path() / name).string();
  testing::WriteWholeFile(path, file);
  const Loaded before = ThroughBitmap(path);
  // kWhole counts as loading here: the old route takes such a file, and only the straight decoder
  // declines it. A failed ASSERT leaves this function, while the caller's loop goes on to its next
  // case.
  ASSERT_EQ(before.result == 0, straight != Straight::kRefused);

  std::vector<Pixel32> buffer;
  const RegionResult result =
      kind.decodeWhole(file.data(), file.size(), [&](std::int32_t w, std::int32_t h) {
        // The fill has a non-zero top byte, which no reference pixel has, so a pixel the decoder
        // leaves unwritten shows up as a difference.
        buffer.assign(std::size_t(w) * std::size_t(h), 0xDEADBEEFu);
        return buffer.data();
      });
  if (straight == Straight::kDecoded) {
    ASSERT_EQ(result, RegionResult::kDecoded);
    // Vector equality covers the number of pixels but not width against height; the surface checks
    // below compare those one by one.
    EXPECT_EQ(buffer, before.pixels);
  } else {
    EXPECT_NE(result, RegionResult::kDecoded);
    // For kRefused any answer but kDecoded will do. A form that needs the whole decode must say so
    // with kWhole.
    if (straight == Straight::kWhole) {
      EXPECT_EQ(result, RegionResult::kWhole);
    }
  }

  Surface s;
  // A key set beforehand shows both outcomes: a successful load replaces it with the top left
  // pixel, a failed one must leave 0x010203.
  s.SetColorKey(1, 2, 3);
  const Loaded after = ThroughSurface(s, s.Load(path));
  EXPECT_EQ(after.result, before.result);
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);
  EXPECT_EQ(after.pixels, before.pixels);
  EXPECT_EQ(s.IsLoaded(), before.result == 0);
  EXPECT_FALSE(s.HasAlpha());
  // pixels[0] is evaluated only after a successful load, so the empty vector of a failed one is
  // not indexed.
  EXPECT_EQ(s.GetImpl()->GetColorKey(), before.result == 0 ? before.pixels[0] : Pixel32{0x010203});
}

struct Size2 {
  int width, height;
};

// One pixel, sizes off every iMCU edge, and a larger picture.
const Size2 kSizes[] = {{1, 1}, {17, 9}, {33, 31}, {333, 77}};

TEST(LoadWholeTest, JpegLoadsAsBeforeForEverySubsamplingAndSize) {
  struct Form {
    const char* name;
    // The first two numbers are the horizontal and vertical sampling factors, so 4:2:2 is {2, 1}.
    // The gray, progressive and restart settings follow in that order.
    JpegForm form;
    Straight straight;
  } forms[] = {
      {"4:4:4", {1, 1}, Straight::kDecoded},
      {"4:2:2", {2, 1}, Straight::kDecoded},
      {"4:2:0", {2, 2}, Straight::kDecoded},
      {"4:4:0", {1, 2}, Straight::kDecoded},
      {"4:1:1", {4, 1}, Straight::kDecoded},
      {"gray", {1, 1, true}, Straight::kDecoded},
      {"4:2:0 restart", {2, 2, false, false, 1}, Straight::kDecoded},
      // Sampling TurboJPEG cannot name: its header reader refuses the file.
      {"3 x 1", {3, 1}, Straight::kRefused},
      {"1 x 4", {1, 4}, Straight::kRefused},
      {"progressive", {2, 2, false, true}, Straight::kWhole},
  };
  // Goes up with each picture, so no two cases share their noise.
  std::uint32_t seed = 1;
  for (const Form& f : forms) {
    for (const Size2& s : kSizes) {
      const Bytes file = platform::testing::EncodeJpegForm(
          Samples(s.width, s.height, 3, -1, seed++), s.width, s.height, f.form);
      ExpectLoadAsBefore(
          codecs::kJpegKind, file, "p.jpg", f.straight,
          std::string(f.name) + " " + std::to_string(s.width) + " x " + std::to_string(s.height));
    }
  }
}

TEST(LoadWholeTest, PngLoadsAsBeforeForEveryForm) {
  Bytes palette, paletteAlpha;
  for (int i = 0; i < 16; ++i) {
    // The three ramps stay within a byte for all 16 entries: the last, i = 15, is 240, 120, 225.
    palette.insert(palette.end(),
                   {std::uint8_t(i * 16), std::uint8_t(255 - i * 9), std::uint8_t(i * i)});
    // Entry 0 is fully transparent, entry 1 opaque, and the rest partial, from 30 for i = 2 to 225
    // for i = 15.
    paletteAlpha.push_back(static_cast<std::uint8_t>(i == 0 ? 0 : i == 1 ? 255 : i * 15));
  }
  struct Form {
    const char* name;
    PngForm form;
    // Counts bytes, not samples: RGB at 16 bits is 3 samples of 2 bytes, so 6.
    int channels;      // bytes of samples a pixel
    int alphaChannel;  // the byte of the alpha sample (its high byte); -1 none
    Straight straight;
  } forms[] = {
      {"RGB 8", {SPNG_COLOR_TYPE_TRUECOLOR, 8, false, {}, {}}, 3, -1, Straight::kDecoded},
      {"RGBA 8", {SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, false, {}, {}}, 4, 3, Straight::kDecoded},
      {"RGB 16", {SPNG_COLOR_TYPE_TRUECOLOR, 16, false, {}, {}}, 6, -1, Straight::kDecoded},
      {"RGBA 16", {SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 16, false, {}, {}}, 8, 6, Straight::kDecoded},
      {"gray 8", {SPNG_COLOR_TYPE_GRAYSCALE, 8, false, {}, {}}, 1, -1, Straight::kDecoded},
      {"gray and alpha 8",
       {SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 8, false, {}, {}},
       2,
       1,
       Straight::kDecoded},
      {"gray and alpha 16",
       {SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 16, false, {}, {}},
       4,
       2,
       Straight::kDecoded},
      {"palette and tRNS",
       {SPNG_COLOR_TYPE_INDEXED, 8, false, palette, paletteAlpha},
       1,
       -1,
       Straight::kDecoded},
      {"interlaced RGBA",
       {SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, true, {}, {}},
       4,
       3,
       Straight::kWhole},
  };
  std::uint32_t seed = 1;
  for (const Form& f : forms) {
    for (const Size2& s : kSizes) {
      Bytes samples = Samples(s.width, s.height, f.channels, f.alphaChannel, seed++);
      if (f.form.colorType == SPNG_COLOR_TYPE_INDEXED) {
        // The palette has 16 entries, so samples are folded into valid indices: 200 becomes 8.
        for (std::uint8_t& v : samples) v %= 16;
      }
      const Bytes file = platform::testing::EncodePngForm(samples, std::uint32_t(s.width),
                                                          std::uint32_t(s.height), f.form);
      // Stops the test here, since an empty file would be compared as just another refused one.
      ASSERT_FALSE(file.empty());
      ExpectLoadAsBefore(
          codecs::kPngKind, file, "p.png", f.straight,
          std::string(f.name) + " " + std::to_string(s.width) + " x " + std::to_string(s.height));
    }
  }
}

// ---- Damaged files -----------------------------------------------------------

Bytes Replaced(Bytes file, std::size_t at, std::size_t count, const Bytes& with) {
  // Erasing first keeps at an offset into the original file. A count of 0 inserts without
  // removing, and at equal to the size appends; at + count must not pass the end.
  file.erase(file.begin() + static_cast<std::ptrdiff_t>(at),
             file.begin() + static_cast<std::ptrdiff_t>(at + count));
  file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), with.begin(), with.end());
  return file;
}

Bytes Flipped(Bytes file, std::size_t at) {
  // XOR with a non-zero value changes the byte whatever it held. The offset must lie inside the
  // file.
  file[at] ^= 0x5A;
  return file;
}

// The offset of the first marker FF m after the file's start.
std::size_t JpegMarker(const Bytes& file, std::uint8_t m) {
  // Starts after the two bytes of the start marker. This is a plain byte search, not a walk over
  // segments, so it would also stop at a matching pair inside a segment's data.
  for (std::size_t i = 2; i + 1 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == m) return i;
  }
  ADD_FAILURE() << "no marker " << int(m);
  return 0;
}

TEST(LoadWholeTest, DamagedJpegsLoadAsBefore) {
  const Bytes good =
      platform::testing::EncodeJpegForm(Samples(64, 48, 3, -1, 5), 64, 48, JpegForm{2, 2});
  const Bytes restarts = platform::testing::EncodeJpegForm(Samples(64, 48, 3, -1, 6), 64, 48,
                                                           JpegForm{2, 2, false, false, 1});
  const std::size_t scan = JpegMarker(good, 0xDA);
  const std::size_t end = good.size() - 2;  // the end marker
  const std::size_t restart = JpegMarker(restarts, 0xD0);
  // Holds the scan's marker, header and data but not the end marker. Inserted at end, it gives two
  // complete scans before a single end marker.
  const Bytes scanToEnd(good.begin() + static_cast<std::ptrdiff_t>(scan),
                        good.begin() + static_cast<std::ptrdiff_t>(end));
  struct Case {
    const char* name;
    Bytes file;
    Straight straight;
  } cases[] = {
      {"cut in the scan", Bytes(good.begin(), good.begin() + (scan + end) / 2), Straight::kRefused},
      {"no end marker", Bytes(good.begin(), good.begin() + end), Straight::kRefused},
      {"bytes before the end marker", Replaced(good, end, 0, {1, 2, 3}), Straight::kRefused},
      {"a second scan after the only one", Replaced(good, end, 0, scanToEnd), Straight::kRefused},
      {"a restart marker out of order", Replaced(restarts, restart + 1, 1, {0xD5}),
       Straight::kRefused},
      {"bytes after the end marker", Replaced(good, good.size(), 0, {9, 9, 9, 9}),
       Straight::kDecoded},
  };
  for (const Case& c : cases)
    ExpectLoadAsBefore(codecs::kJpegKind, c.file, "d.jpg", c.straight, c.name);
  // A byte of the scan's data changed anywhere: whatever the old route made
  // of it, Load makes the same.
  for (std::size_t at = scan + 20; at < end; at += (end - scan) / 7) {
    const Bytes file = Flipped(good, at);
    // The old route's answer becomes the expected one, so the straight decoder must decode the
    // changed files that still load and refuse the others.
    DibBitmap probe;
    const std::string path = (folder.path() / "probe.jpg").string();
    testing::WriteWholeFile(path, file);
    ExpectLoadAsBefore(codecs::kJpegKind, file, "d.jpg",
                       probe.Load(path, 32) == 0 ? Straight::kDecoded : Straight::kRefused,
                       "byte " + std::to_string(at) + " changed");
  }
}

// The CRC-32 that PNG chunks carry, worked out bit by bit: it starts from all ones and is inverted
// at the end.
std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in only for a set bit.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBe32(std::uint8_t* p, std::uint32_t v) {
  // The shifts run 24, 16, 8, 0, so 0x01020304 is stored as 01 02 03 04, the byte order of PNG.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// A chunk with its length and a correct checksum.
Bytes Chunk(const char* type, const Bytes& data) {
  // The 12 bytes are length, type and checksum, 4 each. Chunk("ABCD", {1}) takes 13: length at 0,
  // type at 4, data at 8, checksum at 9.
  Bytes out(12 + data.size());
  PutBe32(out.data(), static_cast<std::uint32_t>(data.size()));
  std::memcpy(out.data() + 4, type, 4);
  std::copy(data.begin(), data.end(), out.begin() + 8);
  // The checksum covers the type and the data but not the length, hence the start at 4 and the 4
  // extra bytes.
  PutBe32(out.data() + 8 + data.size(), Crc32(out.data() + 4, data.size() + 4));
  return out;
}

// The offset of the first chunk of type.
std::size_t PngChunk(const Bytes& file, const char* type) {
  // Skips the 8-byte signature and stops when no full length and type are left to read.
  for (std::size_t at = 8; at + 8 <= file.size();) {
    const std::size_t length = std::size_t{file[at]} << 24 | std::size_t{file[at + 1]} << 16 |
                               std::size_t{file[at + 2]} << 8 | file[at + 3];
    if (std::memcmp(file.data() + at + 4, type, 4) == 0) return at;
    // Length counts the data alone. A header chunk of 13 data bytes at 8 puts the next chunk at
    // 33.
    at += 12 + length;
  }
  ADD_FAILURE() << "no chunk " << type;
  return 0;
}

TEST(LoadWholeTest, DamagedPngsLoadAsBefore) {
  const Bytes good = platform::testing::EncodePngForm(
      Samples(64, 48, 4, 3, 5), 64, 48, PngForm{SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, false, {}, {}});
  const std::size_t idat = PngChunk(good, "IDAT");
  const std::size_t iend = PngChunk(good, "IEND");
  const std::size_t idatData = idat + 8;
  // Takes the image data to be one IDAT chunk directly before IEND, so the 4 bytes ahead of IEND
  // are its checksum and those before them end the zlib stream.
  const std::size_t idatCrc = iend - 4;
  // The zlib stream's checksum, with the chunk's checksum made right again.
  Bytes adler = Flipped(good, idatCrc - 1);
  // The count is the type plus the data: with idat at 33 and 100 data bytes, idatCrc is 141 and
  // 104 bytes are summed. Without this the chunk's checksum would fail too and hide the case meant
  // here.
  PutBe32(adler.data() + idatCrc, Crc32(adler.data() + idat + 4, idatCrc - idat - 4));
  struct Case {
    const char* name;
    // Offsets in the table follow the chunk layout. The inserted text chunk has 8 bytes of head
    // and 3 of data, so iend + 14 is the last byte of its checksum; the 12 bytes replaced at iend
    // are the whole end chunk.
    Bytes file;
  } cases[] = {
      {"cut in the image data", Bytes(good.begin(), good.begin() + (idatData + idatCrc) / 2)},
      {"a byte of the image data changed", Flipped(good, (idatData + idatCrc) / 2)},
      {"the image data's checksum", Flipped(good, idatCrc)},
      {"the zlib stream's checksum", adler},
      {"cut after the image data", Bytes(good.begin(), good.begin() + iend)},
      {"the end chunk's checksum", Flipped(good, good.size() - 1)},
      {"garbage for the end chunk", Replaced(good, iend, 12, {1, 2, 3, 4, 5, 6, 7})},
      {"an unknown critical chunk after the image data",
       Replaced(good, iend, 0, Chunk("ABCD", {1}))},
      {"a text chunk with a bad checksum after the image data",
       Flipped(Replaced(good, iend, 0, Chunk("tEXt", {'a', 0, 'b'})), iend + 14)},
      {"an image data chunk after the image data", Replaced(good, iend, 0, Chunk("IDAT", {1, 2}))},
      {"a palette after the image data", Replaced(good, iend, 0, Chunk("PLTE", {1, 2, 3}))},
      {"bytes after the end chunk", Replaced(good, good.size(), 0, {9, 9, 9})},
  };
  for (const Case& c : cases) {
    const std::string path = (folder.path() / "probe.png").string();
    testing::WriteWholeFile(path, c.file);
    DibBitmap probe;
    // No expected answer is listed per case: the old route decides, and the case's name records
    // which way it went.
    const bool loaded = probe.Load(path, 32) == 0;
    // The straight decoder must refuse at least what the whole one refuses.
    ExpectLoadAsBefore(codecs::kPngKind, c.file, "d.png",
                       loaded ? Straight::kDecoded : Straight::kRefused,
                       std::string(c.name) + (loaded ? " (loads)" : " (refused)"));
  }
}

}  // namespace
}  // namespace dusk
