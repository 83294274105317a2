/*
 * Parses a shard written as K/N and computes the case-folded hash by which InShard assigns a stem
 * to a shard.
 */
#include "tools/dusk/shard.h"

#include <charconv>

namespace dusk::cli {
namespace {

bool ParseNumber(std::string_view text, std::uint32_t& value) {
  const char* end = text.data() + text.size();
  // For an unsigned value from_chars takes no sign or leading space, and it reports overflow as an
  // error.
  auto [at, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && at == end;
}

}  // namespace

std::optional<Shard> ParseShard(std::string_view text) {
  const std::size_t slash = text.find('/');
  Shard shard;
  // index < count also refuses a count of 0, by which InShard would divide.
  if (slash == std::string_view::npos || !ParseNumber(text.substr(0, slash), shard.index) ||
      !ParseNumber(text.substr(slash + 1), shard.count) || shard.index >= shard.count) {
    return std::nullopt;
  }
  return shard;
}

std::uint64_t StemHash(std::string_view stem) {
  std::uint64_t hash = 0xCBF29CE484222325u;
  for (const char c : stem) {
    const unsigned char b = static_cast<unsigned char>(c);
    hash ^= b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b;
    hash *= 0x100000001B3u;
  }
  return hash;
}

}  // namespace dusk::cli
