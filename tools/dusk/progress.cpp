#include "tools/dusk/progress.h"

#include <cstdio>

namespace dusk::cli {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kLineWidth = 60;

}  // namespace

Progress::Progress(std::ostream& out, std::size_t total, bool shown)
    : out_(out),
      total_(total),
      shown_(shown),
      start_(std::chrono::steady_clock::now()),
      last_(start_ - kRedrawEvery) {}

double Progress::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Progress::Done(std::size_t done) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_ < kRedrawEvery && done != total_) return;
  last_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double rate = seconds > 0 ? done / seconds : 0;
  char line[128];
  if (rate > 0) {
    std::snprintf(line, sizeof line, "dusk: %zu/%zu pictures, %.1f/s, %.1f s left", done, total_,
                  rate, (total_ - done) / rate);
  } else {
    std::snprintf(line, sizeof line, "dusk: %zu/%zu pictures", done, total_);
  }
  out_ << '\r' << line;
  for (int i = std::snprintf(nullptr, 0, "%s", line); i < kLineWidth; ++i) out_ << ' ';
  out_.flush();
  drawn_ = true;
}

void Progress::Clear() {
  if (!drawn_) return;
  out_ << '\r' << std::string(kLineWidth, ' ') << '\r';
  out_.flush();
  drawn_ = false;
}

}  // namespace dusk::cli
