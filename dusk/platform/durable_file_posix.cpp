#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>

#include "dusk/platform/durable_file.h"

namespace dusk::platform {
namespace {

bool WriteAll(int fd, const unsigned char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size > SSIZE_MAX ? SSIZE_MAX : size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

int SyncAndClose(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  // A close interrupted by a signal has still released the descriptor.
  if (::close(fd) != 0 && errno != EINTR) result = -1;
  return result;
}

}  // namespace

bool WriteNewFileDurably(const std::filesystem::path& path, const void* bytes, std::size_t size) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, static_cast<const unsigned char*>(bytes), size);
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
