// The seeded generator of the randomised tests: the same cases on every
// machine and build, so that a failure seen once is seen again.
#pragma once

#include <cstdint>
#include <random>

namespace dusk::testing {

class Random {
 public:
  explicit Random(std::uint32_t seed) : gen_(seed) {}
  std::int32_t In(std::int32_t lo, std::int32_t hi) {
    return std::uniform_int_distribution<std::int32_t>(lo, hi)(gen_);
  }
  std::uint32_t Word() { return gen_(); }
  bool Chance(int percent) { return In(0, 99) < percent; }

 private:
  std::mt19937 gen_;
};

}  // namespace dusk::testing
