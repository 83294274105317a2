/*
 * Checks the LZSS decoder against small hand-made streams, in which a flag byte's bits, lowest
 * first, mark each following item as a literal (1) or a two-byte window reference (0). Complete
 * streams go through both forms of Decode and must fill the output exactly; truncated ones go only
 * to the form that knows the source's size. The result code tells the outcomes apart: 0 for done,
 * 1 for a count of zero, 2 for a source that ran out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "file/file.h"

namespace dusk {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Str(const char* s) { return Bytes(s, s + std::char_traits<char>::length(s)); }

struct DecodeCase {
  const char* what;
  Bytes stream;
  std::uint32_t count;
  Bytes expected;
};

// The destination is one byte longer than count and starts filled with
// 0xCC, so a write past count shows.
Bytes DecodeGuarded(const Bytes& stream, std::uint32_t count, bool bounded, std::int32_t& result) {
  // The extra byte also gives a count of 0 a valid buffer to check.
  Bytes out(count + 1, 0xCC);
  LzssDecoder decoder;
  result = bounded ? decoder.Decode(stream.data(), stream.size(), out.data(), count)
                   : decoder.Decode(stream.data(), out.data(), count);
  EXPECT_EQ(out[count], 0xCC);
  out.pop_back();
  return out;
}

TEST(LzssDecoderTest, DecodesTheDocumentedStreams) {
  // In the second stream, 0xEE 0xF3 gives position 0xFEE, where the first literal went, and length
  // 3 + 3 = 6, so with the literal 7 bytes come out; a count of 3 cuts the same reference to 2.
  const DecodeCase cases[] = {
      {"eight literals", {0xFF, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, 8, Str("ABCDEFGH")},
      {"run from its own bytes", {0x01, 'A', 0xEE, 0xF3}, 7, Bytes(7, 'A')},
      {"untouched window is zero", {0x00, 0x00, 0x00}, 3, Bytes(3, 0)},
      {"stops inside a reference", {0x01, 'A', 0xEE, 0xF3}, 3, Bytes(3, 'A')},
      {"stops inside a group", {0xFF, 'A', 'B', 'C', 'D'}, 2, Str("AB")},
      {"flags reload after eight items",
       {0xFF, '1', '2', '3', '4', '5', '6', '7', '8', 0x01, '9'}, 9, Str("123456789")},
      {"reference of 18", {0x01, 'x', 0xEE, 0xFF}, 19, Bytes(19, 'x')},
      // Position 0x0FFF read three times wraps to 0 and 1: all zero bytes.
      {"reference wraps the window", {0x00, 0xFF, 0xF0}, 3, Bytes(3, 0)},
      {"copy of earlier literals",
       {0x07, 'a', 'b', 'c', 0xEE, 0xF0}, 6, Str("abcabc")},
  };
  for (const DecodeCase& c : cases) {
    for (bool bounded : {false, true}) {
      // Decode returns 0, 1 or 2, so a leftover -9 cannot pass for a result.
      std::int32_t result = -9;
      Bytes out = DecodeGuarded(c.stream, c.count, bounded, result);
      EXPECT_EQ(result, 0) << c.what;
      EXPECT_EQ(out, c.expected) << c.what;
    }
  }
}

TEST(LzssDecoderTest, CountZeroWritesNothing) {
  const Bytes stream = {0xFF, 'A'};
  for (bool bounded : {false, true}) {
    std::int32_t result = -9;
    DecodeGuarded(stream, 0, bounded, result);
    EXPECT_EQ(result, 1);
  }
}

TEST(LzssDecoderTest, BoundedFormStopsAtTheEndOfTheSource) {
  // Each stream is cut short of what count needs; the exact-size vector makes
  // any read past it an AddressSanitizer error.
  const DecodeCase cases[] = {
      {"empty", {}, 1, {}},
      {"flag only", {0xFF}, 1, {}},
      {"literals run out", {0xFF, 'A', 'B'}, 3, Str("AB")},
      {"half a reference", {0x00, 0x12}, 1, {}},
      {"next flag missing", {0xFF, '1', '2', '3', '4', '5', '6', '7', '8'}, 9, Str("12345678")},
  };
  for (const DecodeCase& c : cases) {
    auto source = std::make_unique<std::uint8_t[]>(c.stream.size());
    std::copy(c.stream.begin(), c.stream.end(), source.get());
    Bytes out(c.count, 0xCC);
    LzssDecoder decoder;
    EXPECT_EQ(decoder.Decode(source.get(), c.stream.size(), out.data(), c.count), 2) << c.what;
    // Literals decoded before the source ran out stay in the destination.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + c.expected.size()), c.expected) << c.what;
  }
}

TEST(LzssDecoderTest, EachDecodingStartsFromAZeroWindow) {
  LzssDecoder decoder;
  Bytes out(3);
  const Bytes fill = {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  ASSERT_EQ(decoder.Decode(fill.data(), fill.size(), out.data(), 3), 0);
  // Window position 4078 held 'a' during the last decoding.
  const Bytes reference = {0x00, 0xEE, 0xF0};
  // The reference reads positions 4078 to 4080; with the old window it would give 'a', 'b', 0, as
  // the third literal met count before being stored there.
  ASSERT_EQ(decoder.Decode(reference.data(), reference.size(), out.data(), 3), 0);
  EXPECT_EQ(out, Bytes(3, 0));
}

}  // namespace
}  // namespace dusk
