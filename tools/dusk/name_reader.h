// The names of a list read from a stream one at a time, with a block of the
// stream and the name being read in memory, whatever the list's length.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace dusk::cli {

// What separates the names of a list.
enum class Separator {
  kWhitespace,  // the batch tool's list: space, tab, line feed and the other C-locale spaces
  kLine,        // one name per line (a carriage return before the line feed dropped)
  kNul,         // NUL bytes, as find -print0 writes them
};

class NameReader {
 public:
  // Reads in from where it stands; in stays the caller's.
  NameReader(std::FILE* in, Separator separator);

  // The next name; false at the end of the stream or on a read error
  // (Failed; an interrupted read among them). Empty names are none. A name
  // longer than kMaxNameLength is kept as its first kMaxNameLength + 1
  // bytes, as the batch tool keeps it, so that it fails alone. A name the
  // error cuts short is not given.
  bool Next(std::string& name);
  bool Failed() const { return failed_; }

 private:
  bool Fill();

  std::FILE* in_;
  Separator separator_;
  std::vector<char> block_;
  std::size_t position_ = 0;
  std::size_t size_ = 0;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace dusk::cli
