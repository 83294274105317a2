// The progress line of a long run on a terminal: done/total, pictures per
// second and the time left, redrawn in place at most ten times a second.
#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>

namespace dusk::cli {

class Progress {
 public:
  // Draws nothing when shown is false.
  Progress(std::ostream& out, std::size_t total, bool shown);

  void Done(std::size_t done);
  // Removes the line, so that the messages after it start on a clean line.
  void Clear();
  double Seconds() const;

 private:
  std::ostream& out_;
  std::size_t total_;
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace dusk::cli
