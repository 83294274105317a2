// Names of one run whose outputs would be the same files, found before
// anything is written in two passes over the names, whatever their number:
// the first keeps a 64-bit hash of each name's output key (8 bytes a name),
// the second looks again only at the names whose hash another name shares
// and compares their keys.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dusk::cli {

struct Collision {
  std::string first;   // the earlier name
  std::string second;  // a later name writing the same files from another input
};

class CollisionFinder {
 public:
  using Hash = std::function<std::uint64_t(std::string_view)>;
  // hash: of an output key; StemHash unless a test forces hashes to meet.
  explicit CollisionFinder(Hash hash);
  CollisionFinder();

  // The first pass: the output key (CollisionKey) of every name taking part.
  void Count(std::string_view key);
  // Between the passes: whether any two names share a hash, so that the
  // second pass is needed. The first pass's hashes are let go.
  bool NeedsSecondPass();
  // The second pass, over the same names in the same order: the name, its
  // output key and its input's key. A name given again with the same input
  // is no collision: it writes the same bytes.
  void Check(std::string_view name, const std::string& key, const std::string& input);
  // The collisions, in order of their later name.
  const std::vector<Collision>& Found() const { return found_; }

 private:
  struct Output {
    std::string key;
    std::string input;  // of its first name
    std::string name;
  };

  Hash hash_;
  std::vector<std::uint64_t> hashes_;
  std::vector<std::uint64_t> shared_;  // sorted: the hashes of more than one name
  std::unordered_map<std::uint64_t, std::vector<Output>> outputs_;
  std::vector<Collision> found_;
};

}  // namespace dusk::cli
