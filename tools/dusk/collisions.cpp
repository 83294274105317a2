#include "tools/dusk/collisions.h"

#include <algorithm>
#include <utility>

#include "tools/dusk/shard.h"

namespace dusk::cli {

CollisionFinder::CollisionFinder(Hash hash) : hash_(std::move(hash)) {}
CollisionFinder::CollisionFinder() : CollisionFinder(StemHash) {}

void CollisionFinder::Count(std::string_view key) { hashes_.push_back(hash_(key)); }

bool CollisionFinder::NeedsSecondPass() {
  std::sort(hashes_.begin(), hashes_.end());
  for (std::size_t i = 1; i < hashes_.size(); ++i) {
    if (hashes_[i] == hashes_[i - 1] && (shared_.empty() || shared_.back() != hashes_[i])) {
      shared_.push_back(hashes_[i]);
    }
  }
  std::vector<std::uint64_t>().swap(hashes_);
  return !shared_.empty();
}

// Each name of a shared hash is compared with the first name of every
// distinct output of that hash seen so far: few, unless 64-bit hashes of
// different keys meet.
void CollisionFinder::Check(std::string_view name, const std::string& key,
                            const std::string& input) {
  const std::uint64_t hash = hash_(key);
  if (!std::binary_search(shared_.begin(), shared_.end(), hash)) return;
  std::vector<Output>& outputs = outputs_[hash];
  const auto same = std::find_if(outputs.begin(), outputs.end(),
                                 [&](const Output& output) { return output.key == key; });
  if (same == outputs.end()) {
    outputs.push_back({key, input, std::string(name)});
  } else if (same->input != input) {
    found_.push_back({same->name, std::string(name)});
  }
}

}  // namespace dusk::cli
