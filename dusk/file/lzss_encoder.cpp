/*
 * Compresses a byte buffer into the LZSS stream that LzssDecoder reads. The input is laid behind
 * the zeroed window the decoder starts with, and positions are linked into chains by a hash of
 * their next three bytes. At each step the longest match found on the chain goes out as a
 * reference, or else one byte goes out as a literal. Positions are inserted in ascending order and
 * only once passed, so a chain runs from the nearest candidate to the farthest.
 */
#include <climits>
#include <cstdint>
#include <cstring>

#include "dusk/base/alloc.h"
#include "dusk/file/file.h"

namespace dusk {
namespace {

constexpr std::size_t kWindow = LzssDecoder::kWindowSize;
constexpr std::size_t kPrefix = LzssDecoder::kStartPosition;  // zero bytes before the input
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = LzssDecoder::kMaxMatch;
// The decoder reads a reference's bytes before it overwrites the window, so
// a match may reach back a whole window less one byte safely.
constexpr std::size_t kMaxDistance = kWindow - 1;
constexpr std::size_t kHashBits = 13;
// Bounds the work on repetitive input, where one chain can hold thousands of positions; a longer
// match further down is then missed, but the stream stays valid.
constexpr std::size_t kChainLimit = 256;
constexpr std::int32_t kNone = -1;

std::uint32_t Hash(const std::uint8_t* p) {
  std::uint32_t v =
      p[0] | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16;
  return (v * 2654435761u) >> (32 - kHashBits);
}

// Writes items of groups of eight behind their flag byte.
class GroupWriter {
 public:
  explicit GroupWriter(std::uint8_t* out) : out_(out) {}
  void Literal(std::uint8_t c) {
    Begin();
    out_[flagAt_] |= static_cast<std::uint8_t>(1u << items_);
    out_[size_++] = c;
    ++items_;
  }
  // The low eight bits of position come first, then its upper four beside length - 3: position
  // 0xFEE with length 6 gives EE F3.
  void Reference(std::size_t position, std::size_t length) {
    Begin();
    out_[size_++] = static_cast<std::uint8_t>(position & 0xFF);
    out_[size_++] = static_cast<std::uint8_t>(((position >> 4) & 0xF0) | (length - kMinMatch));
    ++items_;
  }
  std::size_t size() const { return size_; }

 private:
  // The flag byte is reserved only when an item follows, so no empty group ends the stream.
  void Begin() {
    if (items_ == 8) items_ = 0;
    if (items_ == 0) {
      flagAt_ = size_;
      out_[size_++] = 0;
    }
  }
  std::uint8_t* out_;
  std::size_t size_ = 0;
  std::size_t flagAt_ = 0;
  unsigned items_ = 0;
};

}  // namespace

// output must have room for the worst case, as writes are not checked against a size. On failure
// outputSize is 0.
bool LzssEncode(const std::uint8_t* input, std::size_t size, std::uint8_t* output,
                std::size_t& outputSize) {
  outputSize = 0;
  if (size == 0) return true;
  // The stream as the decoder's window sees it: the zeroed window before the
  // write position, then the input. Matches may reach into those zeros.
  if (size > static_cast<std::size_t>(INT32_MAX) - kPrefix) return false;
  const std::size_t total = kPrefix + size;
  auto stream = platform::TryAllocArray<std::uint8_t>(total + 2);
  auto previous = platform::TryAllocArray<std::int32_t>(total);
  auto head = platform::TryAllocArray<std::int32_t>(std::size_t{1} << kHashBits);
  if (!stream || !previous || !head) return false;
  std::memset(stream.get(), 0, kPrefix);
  std::memcpy(stream.get() + kPrefix, input, size);
  stream[total] = stream[total + 1] = 0;  // lets the last positions hash
  for (std::size_t i = 0; i < (std::size_t{1} << kHashBits); ++i) head[i] = kNone;

  const std::uint8_t* s = stream.get();
  auto insert = [&](std::size_t at) {
    std::uint32_t h = Hash(s + at);
    previous[at] = head[h];
    head[h] = static_cast<std::int32_t>(at);
  };
  // The input must already be in place: the last two zero positions hash its first bytes.
  for (std::size_t at = 0; at < kPrefix; ++at) insert(at);

  GroupWriter writer(output);
  std::size_t at = kPrefix;
  while (at < total) {
    const std::size_t limit = total - at < kMaxMatch ? total - at : kMaxMatch;
    std::size_t bestLength = 0;
    std::size_t bestFrom = 0;
    if (limit >= kMinMatch) {
      std::size_t chain = 0;
      // Older positions are only farther away, so the first one out of reach ends the walk.
      for (std::int32_t from = head[Hash(s + at)];
           from != kNone && at - static_cast<std::size_t>(from) <= kMaxDistance &&
           chain < kChainLimit;
           from = previous[from], ++chain) {
        const std::uint8_t* a = s + from;
        const std::uint8_t* b = s + at;
        std::size_t length = 0;
        while (length < limit && a[length] == b[length]) ++length;
        // Strictly longer, so the nearest of equal matches is kept.
        if (length > bestLength) {
          bestLength = length;
          bestFrom = static_cast<std::size_t>(from);
          if (length == limit) break;
        }
      }
    }
    std::size_t step = 1;
    if (bestLength >= kMinMatch) {
      writer.Reference(bestFrom & (kWindow - 1), bestLength);
      step = bestLength;
    } else {
      writer.Literal(s[at]);
    }
    // Positions inside a match are inserted too, so later matches can start there.
    for (std::size_t k = 0; k < step; ++k) insert(at + k);
    at += step;
  }
  outputSize = writer.size();
  return true;
}

}  // namespace dusk
