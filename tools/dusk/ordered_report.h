// The lines a run says of its names in list order, though the names end in
// any order: a name's lines wait only for the names before it still in
// flight, so what is held is what the names ending meanwhile say.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace dusk::cli {

class OrderedReport {
 public:
  explicit OrderedReport(std::function<void(std::string_view)> say);

  // A name in flight, at the list's end so far: its ticket.
  std::uint64_t Open();
  // The lines of the name of ticket ("" for none); every line now free is said.
  void Close(std::uint64_t ticket, std::string lines);
  // The lines of a name not in flight, at the list's end so far: said now,
  // or once the names in flight before it are closed.
  void Say(std::string lines);
  // Says every line held, in order; a name never closed says nothing.
  void Flush();

 private:
  struct Held {
    bool open = true;
    std::string lines;
  };
  void Release();

  std::function<void(std::string_view)> say_;
  std::deque<Held> held_;
  std::uint64_t first_ = 0;  // the ticket of held_.front()
};

}  // namespace dusk::cli
