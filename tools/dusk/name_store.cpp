/*
 * Packs names end to end in one string and finds each by the offsets where it and the one before
 * it end. ReadNames fills such a store block by block, carrying an unfinished name into the next
 * block. On a read error the names already added stay.
 */
#include "tools/dusk/name_store.h"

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

void NameStore::Add(std::string_view name) {
  bytes_.append(name);
  ends_.push_back(bytes_.size());
}

// After "ab" and "cde", ends_ is {2, 5}, so index 1 gives bytes 2 to 4. The view lasts until the
// next Add, which may move bytes_.
std::string_view NameStore::operator[](std::size_t index) const {
  const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
  return std::string_view(bytes_).substr(begin, ends_[index] - begin);
}

bool ReadNames(std::FILE* in, Separator separator, NameStore& names) {
  std::vector<char> block(kBlock);
  std::string name;
  const auto finish = [&] {
    if (separator == Separator::kLine && !name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) names.Add(name);
    name.clear();
  };
  std::size_t got = 0;
  while ((got = std::fread(block.data(), 1, block.size(), in)) != 0) {
    for (std::size_t i = 0; i < got; ++i) {
      const char c = block[i];
      if (Separates(separator, static_cast<unsigned char>(c))) {
        finish();
      } else if (name.size() <= kMaxNameLength) {
        name.push_back(c);
      }
    }
  }
  // Checked before finish, so a name the error cut short is not added.
  if (std::ferror(in)) return false;
  finish();
  return true;
}

}  // namespace dusk::cli
