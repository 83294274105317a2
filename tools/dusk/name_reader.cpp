/*
 * Splits a stream into names, taking it in one block at a time. Next consumes the block byte by
 * byte and calls Fill when it is used up; the unfinished name stays in the caller's string, so a
 * name may span blocks. After the end or an error, Fill reads no more.
 */
#include "tools/dusk/name_reader.h"

#include "dusk/batch/batch.h"

namespace dusk::cli {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

bool Separates(Separator separator, unsigned char c) {
  switch (separator) {
    case Separator::kWhitespace:
      return IsListSpace(c);
    case Separator::kLine:
      return c == '\n';
    case Separator::kNul:
      return c == '\0';
  }
  return false;
}

}  // namespace

NameReader::NameReader(std::FILE* in, Separator separator)
    : in_(in), separator_(separator), block_(kBlock) {}

// A block that ends in a read error is not used: where it stopped is not known.
bool NameReader::Fill() {
  if (ended_) return false;
  size_ = std::fread(block_.data(), 1, block_.size(), in_);
  position_ = 0;
  if (std::ferror(in_)) {
    failed_ = true;
    size_ = 0;
  }
  ended_ = size_ == 0;
  return !ended_;
}

bool NameReader::Next(std::string& name) {
  name.clear();
  while (true) {
    if (position_ == size_ && !Fill()) break;
    const char c = block_[position_++];
    if (!Separates(separator_, static_cast<unsigned char>(c))) {
      // The one byte of slack lets a name of exactly kMaxNameLength bytes before "\r\n" pass
      // whole: its carriage return is stored, then dropped.
      if (name.size() <= kMaxNameLength) name.push_back(c);
      continue;
    }
    if (separator_ == Separator::kLine && !name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) return true;
  }
  if (failed_) return false;
  if (separator_ == Separator::kLine && !name.empty() && name.back() == '\r') name.pop_back();
  return !name.empty();
}

}  // namespace dusk::cli
