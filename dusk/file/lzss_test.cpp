#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "dusk/file/file.h"
#include "tests/support/lzss_reference.h"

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
  Bytes out(count + 1, 0xCC);
  LzssDecoder decoder;
  result = bounded ? decoder.Decode(stream.data(), stream.size(), out.data(), count)
                   : decoder.Decode(stream.data(), out.data(), count);
  EXPECT_EQ(out[count], 0xCC);
  out.pop_back();
  return out;
}

TEST(LzssDecoderTest, DecodesTheDocumentedStreams) {
  const DecodeCase cases[] = {
      {"eight literals", {0xFF, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, 8, Str("ABCDEFGH")},
      {"run from its own bytes", {0x01, 'A', 0xEE, 0xF3}, 7, Bytes(7, 'A')},
      {"untouched window is zero", {0x00, 0x00, 0x00}, 3, Bytes(3, 0)},
      {"stops inside a reference", {0x01, 'A', 0xEE, 0xF3}, 3, Bytes(3, 'A')},
      {"stops inside a group", {0xFF, 'A', 'B', 'C', 'D'}, 2, Str("AB")},
      {"flags reload after eight items",
       {0xFF, '1', '2', '3', '4', '5', '6', '7', '8', 0x01, '9'},
       9,
       Str("123456789")},
      {"reference of 18", {0x01, 'x', 0xEE, 0xFF}, 19, Bytes(19, 'x')},
      // Position 0x0FFF read three times wraps to 0 and 1: all zero bytes.
      {"reference wraps the window", {0x00, 0xFF, 0xF0}, 3, Bytes(3, 0)},
      {"copy of earlier literals", {0x07, 'a', 'b', 'c', 0xEE, 0xF0}, 6, Str("abcabc")},
  };
  for (const DecodeCase& c : cases) {
    for (bool bounded : {false, true}) {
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
  ASSERT_EQ(decoder.Decode(reference.data(), reference.size(), out.data(), 3), 0);
  EXPECT_EQ(out, Bytes(3, 0));
}

}  // namespace
}  // namespace dusk

namespace dusk {
namespace {

Bytes Encode(const Bytes& input) {
  Bytes stream(LzssMaxEncodedSize(input.size()));
  std::size_t size = 0;
  EXPECT_TRUE(LzssEncode(input.data(), input.size(), stream.data(), size));
  EXPECT_LE(size, stream.size());
  stream.resize(size);
  return stream;
}

Bytes Pseudorandom(std::size_t size, std::uint32_t seed) {
  Bytes bytes(size);
  for (auto& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(seed >> 16);
  }
  return bytes;
}

TEST(LzssEncoderTest, DecoderRestoresEverythingExactly) {
  Bytes text;
  for (int i = 0; i < 300; ++i) {
    const char* line = "the quick brown fox jumps over the lazy dog ";
    text.insert(text.end(), line, line + std::char_traits<char>::length(line));
    text.push_back(static_cast<std::uint8_t>('0' + i % 10));
  }
  // A block repeated at a distance of exactly 4095 bytes, the farthest reach.
  Bytes far = Pseudorandom(4095, 7);
  const Bytes farCopy(far.begin(), far.begin() + 100);
  far.insert(far.end(), farCopy.begin(), farCopy.end());
  struct Case {
    const char* what;
    Bytes input;
    std::size_t largestStream;  // proves that references were used
  } cases[] = {
      {"one byte", {0x42}, 2},
      {"zeros from the untouched window", Bytes(5000, 0), 700},
      {"run of one byte", Bytes(3000, 'r'), 400},
      {"text", text, text.size() / 4},
      {"eighteen distinct", Str("abcdefghijklmnopqr"), LzssMaxEncodedSize(18)},
      {"incompressible", Pseudorandom(10000, 1), LzssMaxEncodedSize(10000)},
      {"reach of 4095", far, 4095 + 4095 / 8 + 30},
  };
  for (const Case& c : cases) {
    const Bytes stream = Encode(c.input);
    EXPECT_LE(stream.size(), c.largestStream) << c.what;
    auto exact = std::make_unique<std::uint8_t[]>(stream.size());
    std::copy(stream.begin(), stream.end(), exact.get());
    Bytes out(c.input.size());
    LzssDecoder decoder;
    ASSERT_EQ(decoder.Decode(exact.get(), stream.size(), out.data(),
                             static_cast<std::uint32_t>(out.size())),
              0)
        << c.what;
    EXPECT_EQ(out, c.input) << c.what;
  }
}

TEST(LzssEncoderTest, EmptyInputGivesAnEmptyStream) {
  std::uint8_t out = 0xCC;
  std::size_t size = 7;
  EXPECT_TRUE(LzssEncode(nullptr, 0, &out, size));
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(out, 0xCC);
}

}  // namespace
}  // namespace dusk

namespace dusk {
namespace {

// Streams of random items, references anywhere in the window and counts
// around the stream's own length, against the rule written out plainly.
TEST(LzssDecoderTest, AgreesWithTheWindowRuleOnRandomStreams) {
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int round = 0; round < 300; ++round) {
    Bytes stream(next() % 9000);
    for (auto& b : stream) b = static_cast<std::uint8_t>(next());
    // Short references reach back into recent output more often.
    if (round % 2) {
      for (std::size_t i = 2; i < stream.size(); i += 3) stream[i] &= 0x0F;
    }
    const std::uint32_t count = next() % 40000 + 1;
    const Bytes expected = testing::ReferenceLzssDecode(stream, count);
    Bytes out(count, 0xCC);
    LzssDecoder decoder;
    const std::int32_t result = decoder.Decode(stream.data(), stream.size(), out.data(), count);
    ASSERT_EQ(result, expected.size() == count ? 0 : 2) << round;
    out.resize(expected.size());
    ASSERT_EQ(out, expected) << round;
  }
}

}  // namespace
}  // namespace dusk

namespace dusk {
namespace {

// The stream read in random pieces, some of them passed over, gives the
// bytes the window rule gives, and fails at the first piece the source
// cannot complete, having written what it could.
TEST(LzssStreamTest, PiecesAgreeWithTheWindowRule) {
  std::uint32_t seed = 777;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int round = 0; round < 200; ++round) {
    Bytes stream(next() % 6000);
    for (auto& b : stream) b = static_cast<std::uint8_t>(next());
    if (round % 2) {
      for (std::size_t i = 2; i < stream.size(); i += 3) stream[i] &= 0x0F;
    }
    // More than any of these streams holds: the reference stops where the source ends.
    const Bytes expected = testing::ReferenceLzssDecode(stream, 1u << 20);
    LzssStream lzss(stream.data(), stream.size());
    std::size_t at = 0;
    for (;;) {
      // Pieces of up to 5000 bytes reach across references and flag groups.
      const std::size_t piece = next() % (next() % 2 ? 20 : 5000);
      const bool skip = next() % 3 == 0;
      Bytes out(piece, 0xCC);
      const bool read = lzss.Read(skip ? nullptr : out.data(), piece);
      const std::size_t given = std::min(piece, expected.size() - at);
      ASSERT_EQ(read, given == piece) << round;
      if (!skip) {
        ASSERT_EQ(Bytes(out.begin(), out.begin() + given),
                  Bytes(expected.begin() + at, expected.begin() + at + given))
            << round;
      }
      at += given;
      if (!read) break;
    }
    std::uint8_t byte = 0;
    EXPECT_FALSE(lzss.Read(&byte, 1)) << round;
    EXPECT_TRUE(lzss.Read(&byte, 0)) << round;
  }
}

}  // namespace
}  // namespace dusk
