// Reading names from lists, and the names the outputs get.
#include "dusk/batch/batch.h"

namespace dusk {
namespace {

constexpr std::uint32_t kListBlock = 64 * 1024;

}  // namespace

bool ExtractName(std::istream& in, std::string& name) {
  using Traits = std::istream::traits_type;
  name.clear();
  Traits::int_type c;
  while ((c = in.get()) != Traits::eof() && IsListSpace(static_cast<unsigned char>(c))) {
  }
  if (c == Traits::eof()) return false;
  while (true) {
    // Bytes beyond kMaxNameLength + 1 are read but dropped, so an endless name takes bounded
    // memory and its kept length still shows it was too long.
    if (name.size() <= kMaxNameLength) name.push_back(static_cast<char>(c));
    // Only peeked at, so the separator stays in the stream for the next call to skip.
    c = in.peek();
    if (c == Traits::eof() || IsListSpace(static_cast<unsigned char>(c))) return true;
    in.get();
  }
}

bool NameList::Open(std::string_view fileName) {
  file_ = platform::File::OpenForRead(fileName);
  block_.clear();
  position_ = 0;
  // After a failed open the reader counts as ended, so Next returns false without reading.
  ended_ = !file_.IsOpen();
  return file_.IsOpen();
}

bool NameList::Fill() {
  if (ended_) return false;
  block_.resize(kListBlock);
  std::uint32_t got = 0;
  // A read error ends the list just as its end does, and no further read is tried.
  if (!file_.Read(block_.data(), kListBlock, got) || got == 0) {
    ended_ = true;
    block_.clear();
  } else {
    block_.resize(got);
  }
  position_ = 0;
  return !ended_;
}

bool NameList::Next(std::string& name) {
  name.clear();
  // Skip whitespace, then take bytes up to the next whitespace or the end.
  while (true) {
    if (position_ == block_.size() && !Fill()) return false;
    if (!IsListSpace(static_cast<unsigned char>(block_[position_]))) break;
    ++position_;
  }
  while (true) {
    // The end of the list closes a name already begun; a successful Fill continues it in the new
    // block.
    if (position_ == block_.size() && !Fill()) return true;
    const char c = block_[position_];
    if (IsListSpace(static_cast<unsigned char>(c))) return true;
    if (name.size() <= kMaxNameLength) name.push_back(c);
    ++position_;
  }
}

std::string_view StemOf(std::string_view name) { return name.substr(0, name.find('.')); }

std::string_view SuffixFor(const Variant& variant, platform::CodePage page) {
  // Every page other than kCp932 gets the UTF-8 suffix, single-byte pages included.
  return page == platform::CodePage::kCp932 ? variant.suffixCp932 : variant.suffixUtf8;
}

platform::CodePage OutputCodePage() {
#ifdef _WIN32
  return platform::CodePage::kCp932;
#else
  return platform::ActiveCodePage();
#endif
}

}  // namespace dusk
