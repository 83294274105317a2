/*
 * Keeps one status line current by returning the cursor with \r and writing over the old text.
 * Done records the count and limits how often Draw runs. drawn_ is the length on the screen, zero
 * when there is none; Draw blanks leftovers by it and Clear erases by it. Note clears, writes its
 * text and draws again from done_.
 */
#include "tools/dusk/progress.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace dusk::cli {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

}  // namespace

// last_ starts one interval back, so the first Done draws at once.
Progress::Progress(std::ostream& out, std::size_t total, bool shown, std::function<int()> columns)
    : out_(out),
      total_(total),
      shown_(shown),
      columns_(std::move(columns)),
      start_(std::chrono::steady_clock::now()),
      last_(start_ - kRedrawEvery) {}

double Progress::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Progress::Done(std::size_t done) {
  done_ = done;
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_ < kRedrawEvery && done != total_) return;
  last_ = now;
  Draw(done);
}

void Progress::Draw(std::size_t done) {
  const double seconds = Seconds();
  const double rate = seconds > 0 ? done / seconds : 0;
  char buffer[128];
  if (rate > 0) {
    std::snprintf(buffer, sizeof buffer, "dusk: %zu/%zu pictures, %.1f/s, %.1f s left", done,
                  total_, rate, (total_ - done) / rate);
  } else {
    std::snprintf(buffer, sizeof buffer, "dusk: %zu/%zu pictures", done, total_);
  }
  // The last column is left free: a character there wraps on some terminals.
  const std::size_t width = static_cast<std::size_t>(std::max(columns_() - 1, 1));
  std::string line(buffer, std::min(std::string_view(buffer).size(), width));
  const std::size_t length = line.size();
  // Spaces cover the tail of a longer old line. With 60 drawn, 50 now and a width of 55, five are
  // added; length is at most width, so the subtraction cannot wrap.
  if (drawn_ > length) line.append(std::min(drawn_, width) - length, ' ');
  out_ << '\r' << line;
  out_.flush();
  drawn_ = length;
}

void Progress::Clear() {
  if (drawn_ == 0) return;
  const std::size_t width = static_cast<std::size_t>(std::max(columns_() - 1, 1));
  out_ << '\r' << std::string(std::min(drawn_, width), ' ') << '\r';
  out_.flush();
  drawn_ = 0;
}

void Progress::Note(std::string_view line) {
  // Read before Clear sets drawn_ to zero.
  const bool redraw = drawn_ != 0;
  Clear();
  out_ << line;
  if (redraw) Draw(done_);
  out_.flush();
}

}  // namespace dusk::cli
