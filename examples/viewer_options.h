// The viewer's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewer_scene.h"

namespace viewer {

struct Options {
  std::string picture = "chelsea.png";
  std::int64_t frames = -1;  // -1: until the window is closed
  std::vector<Move> keys;    // replayed one a frame from the first
};

inline constexpr const char* kUsage = "usage: viewer [--frames N] [--keys LRUD...] [PICTURE]";

// Reads argv into options; empty, or what is wrong with them.
std::string ParseOptions(int argc, char** argv, Options& options);

}  // namespace viewer
