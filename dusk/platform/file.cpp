// The parts of File and FileReplacement that are the same on every target:
// ownership of the handle moves with the object and is given back when it
// goes, and the temporary names.
#include <atomic>
#include <cstdio>

#include "dusk/platform/file.h"
#include "dusk/platform/file_internal.h"

namespace dusk::platform {

File::~File() { Close(); }

File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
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

}  // namespace dusk::platform
