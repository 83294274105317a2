/*
 * Writes new files through to the disk and reads regular files whole, using POSIX descriptors.
 * Reading judges the open descriptor rather than the name, so type and size belong to the very
 * file whose bytes follow. Writing creates the file, syncs and closes it, and unlinks it again
 * when a step fails.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <new>

#include "dusk/platform/durable_file.h"

namespace dusk::platform {
namespace {

bool WriteAll(int fd, const unsigned char* bytes, std::size_t size) {
  while (size > 0) {
    // Capped so that the count fits the signed result; a short write just moves the pointer on for
    // the next round.
    const ssize_t n = ::write(fd, bytes, size > SSIZE_MAX ? SSIZE_MAX : size);
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure, or a write making no progress would loop forever.
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Closes fd even when the sync fails, so the caller must not use it afterwards.
int SyncAndClose(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  // A close interrupted by a signal has still released the descriptor.
  if (::close(fd) != 0 && errno != EINTR) result = -1;
  return result;
}

// Owns fd and cannot be copied, since two owners would close it twice. A failed open is held as a
// negative number and not closed.
struct Descriptor {
  explicit Descriptor(int fd) : fd(fd) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd;
};

// Reads until size bytes or the end; got is how many came.
bool ReadAll(int fd, unsigned char* bytes, std::size_t size, std::size_t& got) {
  got = 0;
  while (got < size) {
    const std::size_t want = size - got > SSIZE_MAX ? SSIZE_MAX : size - got;
    const ssize_t n = ::read(fd, bytes + got, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// O_NONBLOCK: a FIFO put at the name is opened without waiting for a writer,
// and then refused by its type.
ReadWholeResult ReadRegularFile(const std::filesystem::path& path, std::uint64_t limit,
                                std::vector<std::uint8_t>& bytes, std::uint64_t& size) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.fd < 0) return errno == ELOOP ? ReadWholeResult::kLink : ReadWholeResult::kNotRegular;
  struct stat st;
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return ReadWholeResult::kNotRegular;
  size = static_cast<std::uint64_t>(st.st_size);
  if (size > limit) return ReadWholeResult::kTooLarge;
  // Guards the cast to size_t below and keeps resize from throwing std::length_error, which the
  // catch does not cover.
  if (size > bytes.max_size()) return ReadWholeResult::kNoMemory;
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return ReadWholeResult::kNoMemory;
  }
  std::size_t got = 0;
  unsigned char extra;
  std::size_t more = 0;
  // The one-byte read past the end detects growth: for a size of 100, a 101st byte sets more to 1
  // and gives kChanged, as does stopping at 90.
  if (!ReadAll(file.fd, bytes.data(), bytes.size(), got) || !ReadAll(file.fd, &extra, 1, more)) {
    return ReadWholeResult::kReadFailed;
  }
  return got == bytes.size() && more == 0 ? ReadWholeResult::kRead : ReadWholeResult::kChanged;
}

bool WriteNewFileDurably(const std::filesystem::path& path, const void* bytes, std::size_t size) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, static_cast<const unsigned char*>(bytes), size);
  // SyncAndClose stands first so that the descriptor is closed after a failed write too.
  if (SyncAndClose(fd) == 0 && written) return true;
  ::unlink(path.c_str());
  return false;
}

void SyncFolder(const std::filesystem::path& folder) {
  int fd;
  do {
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) SyncAndClose(fd);
}

}  // namespace dusk::platform
