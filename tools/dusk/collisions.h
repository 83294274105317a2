// Names of one run whose outputs would be the same files. Found before
// anything is written, in 16 bytes per name: the names are sorted by a
// 64-bit hash of their output's key, and only names of one hash have their
// keys compared.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace dusk::cli {

struct Collision {
  std::size_t first;   // the earlier name
  std::size_t second;  // a later name writing the same files from another input
};

// keyOf(i): the key of name i's outputs (CollisionKey); inputOf(i): the key
// of its input. A name given again with the same input is no collision: it
// writes the same bytes. The collisions in order of their later name; only
// the names with include(i) take part.
std::vector<Collision> FindCollisions(std::size_t count,
                                      const std::function<bool(std::size_t)>& include,
                                      const std::function<std::string(std::size_t)>& keyOf,
                                      const std::function<std::string(std::size_t)>& inputOf);

}  // namespace dusk::cli
