// dusk variants -j: how many workers a run may take.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "tools/dusk/variants.h"

namespace dusk::cli {

// Sets the ceiling on workers and reads a worker count against it. The product is taken in 64 bits
// and then clamped, so a huge processor count cannot wrap round to a small bound.
std::uint32_t JobsBound(std::uint32_t processors) {
  const std::uint64_t bound = std::uint64_t{processors} * kJobsPerProcessor;
  return static_cast<std::uint32_t>(
      std::clamp<std::uint64_t>(bound, kMinJobsBound, std::numeric_limits<std::uint32_t>::max()));
}

std::optional<std::uint32_t> ParseJobs(std::string_view text, std::uint32_t bound) {
  std::uint32_t jobs = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, jobs);
  // from_chars stops at the first character that is no digit, so "4x" parses as 4 and is refused
  // by at != end.
  if (text.empty() || error != std::errc() || at != end || jobs < 1 || jobs > bound) {
    return std::nullopt;
  }
  return jobs;
}

}  // namespace dusk::cli
