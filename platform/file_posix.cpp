/*
 * Implements File and the path helpers on POSIX calls. Names pass through SystemName before open,
 * which turns separators into "/" according to the active code page. The resulting descriptor is
 * owned by a File, and -1 stands for a closed or failed one, which the other operations check
 * first.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/file.h"

namespace dusk::platform {
namespace {

// A name holding a 0 byte would reach the system cut short, naming another file.
bool ToSystemName(std::string_view name, std::string& out) {
  if (name.find('\0') != std::string_view::npos) return false;
  out = SystemName(name);
  return true;
}

int OpenSystem(std::string_view name, int flags, mode_t mode = 0) {
  std::string sys;
  if (!ToSystemName(name, sys)) return -1;
  int fd;
  do {
    // O_CLOEXEC keeps the descriptor from leaking into programs the process starts.
    fd = ::open(sys.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

File File::OpenForRead(std::string_view name) {
  File file(OpenSystem(name, O_RDONLY));
  struct stat st;
  // open accepts a folder for reading, so the type is checked here. Asking the descriptor rather
  // than the name means the file tested is the one opened.
  if (file.IsOpen() && (::fstat(file.fd_, &st) != 0 || !S_ISREG(st.st_mode))) file.Close();
  return file;
}

File File::OpenExistingTruncated(std::string_view name) {
  return File(OpenSystem(name, O_WRONLY | O_TRUNC));
}

File File::CreateNew(std::string_view name) {
  // O_EXCL makes the existence check and the creation one step, so an existing file is never
  // opened or cut.
  return File(OpenSystem(name, O_WRONLY | O_CREAT | O_EXCL, 0666));
}

bool File::GetSize(std::uint64_t& size) const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size < 0) return false;
  size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool File::Read(void* buffer, std::uint32_t count, std::uint32_t& got) {
  got = 0;
  if (fd_ < 0) return false;
  auto* out = static_cast<unsigned char*>(buffer);
  // read may deliver less than asked before the end, so it is repeated until count is reached or
  // it returns 0. On an error got still holds what arrived earlier.
  while (got < count) {
    std::size_t want = count - got;
    if (want > SSIZE_MAX) want = SSIZE_MAX;
    ssize_t n = ::read(fd_, out + got, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::uint32_t>(n);
  }
  return true;
}

bool File::Seek(std::uint64_t offset) {
  // Larger offsets would turn negative in a signed 64-bit type.
  if (fd_ < 0 || offset > static_cast<std::uint64_t>(LLONG_MAX)) return false;
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool File::Write(const void* bytes, std::uint32_t count) {
  if (fd_ < 0) return false;
  const auto* in = static_cast<const unsigned char*>(bytes);
  std::uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd_, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Treating no progress as failure keeps the loop from spinning forever.
    if (n == 0) return false;
    done += static_cast<std::uint32_t>(n);
  }
  return true;
}

bool File::Close() {
  if (fd_ < 0) return true;
  int fd = fd_;
  // Cleared before the system call, so a second Close or the destructor does nothing.
  fd_ = -1;
  // A close interrupted by a signal has still released the descriptor on
  // Linux; retrying could close a descriptor another thread just opened.
  return ::close(fd) == 0 || errno == EINTR;
}

std::string SystemName(std::string_view name) {
  CodePage page = ActiveCodePage();
  std::string out(name);
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (IsLeadByte(page, c)) {
      // Together with the loop's own step this passes the trail byte, which may be 0x5C: under
      // CP932 the pair 95 5C stays whole.
      ++i;
    } else if (c == '\\') {
      out[i] = '/';
    }
  }
  return out;
}

bool IsSystemRooted(std::string_view name) { return !name.empty() && name[0] == '/'; }

bool CurrentDirectory(std::string& directory) {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return false;
  directory = buffer;
  return true;
}

// malloc(0) may return null, which callers would take for lack of memory.
void* AllocFixedBlock(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }

void FreeFixedBlock(void* block) { std::free(block); }

}  // namespace dusk::platform
