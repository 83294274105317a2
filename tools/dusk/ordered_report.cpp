/*
 * Queues lines in list order, where an entry still open blocks all behind it; Close and Flush
 * release from the front.
 */
#include "tools/dusk/ordered_report.h"

#include <utility>

namespace dusk::cli {

OrderedReport::OrderedReport(std::function<void(std::string_view)> say) : say_(std::move(say)) {}

std::uint64_t OrderedReport::Open() {
  held_.push_back({});
  return first_ + held_.size() - 1;
}

void OrderedReport::Close(std::uint64_t ticket, std::string lines) {
  Held& held = held_[ticket - first_];
  held.open = false;
  held.lines = std::move(lines);
  Release();
}

void OrderedReport::Say(std::string lines) {
  if (lines.empty()) return;
  if (held_.empty()) {
    say_(lines);
  } else {
    // This entry takes up a ticket number too, so ticket - first_ stays the index into held_ for
    // names opened later.
    held_.push_back({false, std::move(lines)});
  }
}

void OrderedReport::Release() {
  while (!held_.empty() && !held_.front().open) {
    if (!held_.front().lines.empty()) say_(held_.front().lines);
    held_.pop_front();
    ++first_;
  }
}

void OrderedReport::Flush() {
  for (Held& held : held_) held.open = false;
  Release();
}

}  // namespace dusk::cli
