// The parts of File and FileReplacement that are the same on every target:
// ownership of the handle moves with the object and is given back when it
// goes, and the temporary names.
#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>

#include "dusk/platform/file.h"
#include "dusk/platform/file_internal.h"

namespace dusk::platform {

// A destructor has no one to tell of a failed close; Close reports it.
File::~File() { static_cast<void>(Close()); }

File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    static_cast<void>(Close());  // as the destructor
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileReplacement::~FileReplacement() { Discard(); }

bool FileReplacement::Write(const void* bytes, std::uint32_t count) {
  return file_.Write(bytes, count);
}

std::string NextTemporaryName(std::string_view folder, std::uint32_t process) {
  // The process id tells processes apart and the counter the writers of one
  // process; creating the file exclusively settles what both cannot (a stale
  // file of an ended process whose id came back, another host's process).
  static std::atomic<std::uint32_t> counter{0};
  char leaf[32];
  std::snprintf(leaf, sizeof leaf, ".dusk-%08x-%08x.tmp", static_cast<unsigned>(process),
                static_cast<unsigned>(counter.fetch_add(1, std::memory_order_relaxed)));
  std::string name(folder);
  name += leaf;
  return name;
}

namespace {

// Eight lowercase hexadecimal digits, as NextTemporaryName writes them.
bool ParseHex8(std::string_view digits, std::uint32_t& value) {
  value = 0;
  for (char c : digits) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return true;
}

}  // namespace

bool IsTemporaryName(std::string_view leaf, std::uint32_t& process) {
  constexpr std::string_view kPrefix = ".dusk-";
  constexpr std::string_view kSuffix = ".tmp";
  std::uint32_t counter;
  return leaf.size() == kPrefix.size() + 17 + kSuffix.size() && leaf.starts_with(kPrefix) &&
         leaf.ends_with(kSuffix) && leaf[kPrefix.size() + 8] == '-' &&
         ParseHex8(leaf.substr(kPrefix.size(), 8), process) &&
         ParseHex8(leaf.substr(kPrefix.size() + 9, 8), counter);
}

bool FirstWriteInFolder(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> seen;
  std::lock_guard<std::mutex> lock(mutex);
  return seen.insert(folder).second;
}

}  // namespace dusk::platform
