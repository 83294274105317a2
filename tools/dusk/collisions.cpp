#include "tools/dusk/collisions.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "tools/dusk/shard.h"

namespace dusk::cli {
namespace {

struct Hashed {
  std::uint64_t hash;
  std::size_t index;
  bool operator<(const Hashed& other) const {
    return hash != other.hash ? hash < other.hash : index < other.index;
  }
};

// The names of one hash, in list order: each is compared with the first
// name of every distinct output seen so far, few unless the hash collides.
void CheckRun(const Hashed* begin, const Hashed* end,
              const std::function<std::string(std::size_t)>& keyOf,
              const std::function<std::string(std::size_t)>& inputOf,
              std::vector<Collision>& found) {
  std::vector<std::pair<std::string, std::size_t>> firsts;  // output key, first name
  for (const Hashed* h = begin; h != end; ++h) {
    const std::string key = keyOf(h->index);
    const auto same = std::find_if(firsts.begin(), firsts.end(),
                                   [&](const auto& first) { return first.first == key; });
    if (same == firsts.end()) {
      firsts.emplace_back(key, h->index);
    } else if (inputOf(same->second) != inputOf(h->index)) {
      found.push_back({same->second, h->index});
    }
  }
}

}  // namespace

std::vector<Collision> FindCollisions(std::size_t count,
                                      const std::function<bool(std::size_t)>& include,
                                      const std::function<std::string(std::size_t)>& keyOf,
                                      const std::function<std::string(std::size_t)>& inputOf) {
  std::vector<Hashed> hashed;
  for (std::size_t i = 0; i < count; ++i) {
    if (include(i)) hashed.push_back({StemHash(keyOf(i)), i});
  }
  std::sort(hashed.begin(), hashed.end());
  std::vector<Collision> found;
  for (std::size_t begin = 0, end = 0; begin < hashed.size(); begin = end) {
    while (end < hashed.size() && hashed[end].hash == hashed[begin].hash) ++end;
    if (end - begin > 1) CheckRun(&hashed[begin], &hashed[end], keyOf, inputOf, found);
  }
  std::sort(found.begin(), found.end(),
            [](const Collision& a, const Collision& b) { return a.second < b.second; });
  return found;
}

}  // namespace dusk::cli
