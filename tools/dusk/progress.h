// The progress line of a long run on a terminal: done/total, pictures per
// second and the time left, redrawn in place at most ten times a second. It
// is cut to the terminal's width, read at every redraw, so that it never
// wraps onto a second line a carriage return cannot reach.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string_view>

#include "tools/dusk/console.h"

namespace dusk::cli {

class Progress {
 public:
  // Draws nothing when shown is false.
  Progress(std::ostream& out, std::size_t total, bool shown,
           std::function<int()> columns = TerminalColumns);

  void Done(std::size_t done);
  // Removes the line, so that the messages after it start on a clean line.
  void Clear();
  // A message of its own line above the progress line, redrawn after it.
  void Note(std::string_view line);
  double Seconds() const;

 private:
  void Draw(std::size_t done);

  std::ostream& out_;
  std::size_t total_;
  bool shown_;
  std::function<int()> columns_;
  std::size_t drawn_ = 0;  // characters of the line on the screen
  std::size_t done_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace dusk::cli
