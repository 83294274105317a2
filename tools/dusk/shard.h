// Splitting one list between machines: a name belongs to shard K of N by a
// stable hash of its output stem, so that names that write the same files
// share a shard and every machine computes the same split.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dusk::cli {

struct Shard {
  std::uint32_t index = 0;  // K: 0 to count - 1
  std::uint32_t count = 1;  // N
};

// "K/N" with 0 <= K < N; nothing for any other text.
std::optional<Shard> ParseShard(std::string_view text);

// 64-bit FNV-1a of the stem with ASCII letters lower-cased, the same on
// every machine and build.
std::uint64_t StemHash(std::string_view stem);

// Whether the name whose output stem is stem belongs to the shard.
inline bool InShard(const Shard& shard, std::string_view stem) {
  return StemHash(stem) % shard.count == shard.index;
}

}  // namespace dusk::cli
