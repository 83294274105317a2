// The names of one run, read from operands, a list file or a stream. A run
// of a million names holds their bytes and one offset each, not a string
// object per name.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace dusk::cli {

class NameStore {
 public:
  void Add(std::string_view name);
  std::size_t size() const { return ends_.size(); }
  std::string_view operator[](std::size_t index) const;

 private:
  std::string bytes_;
  std::vector<std::size_t> ends_;
};

// What separates the names of a list.
enum class Separator {
  kWhitespace,  // the batch tool's list: space, tab, line feed and the other C-locale spaces
  kLine,        // one name per line (a carriage return before the line feed dropped)
  kNul,         // NUL bytes, as find -print0 writes them
};

// Reads \p in to its end and adds every name to \p names; empty names are
// none. A name longer than kMaxNameLength is kept as its first
// kMaxNameLength + 1 bytes, as the batch tool keeps it, so that it fails
// alone. False on a read error (an interrupted read among them).
bool ReadNames(std::FILE* in, Separator separator, NameStore& names);

}  // namespace dusk::cli
