#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "dusk/platform/codepage.h"
#include "dusk/platform/file.h"
#include "dusk/platform/file_internal.h"
#include "dusk/platform/in_flight.h"
#include "dusk/platform/temporaries.h"

namespace dusk::platform {
namespace {

// A name holding a 0 byte would reach the system cut short, naming another file.
bool ToSystemName(std::string_view name, std::string& out) {
  if (name.find('\0') != std::string_view::npos) return false;
  out = SystemName(name);
  return true;
}

int OpenSystem(const std::string& sys, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(sys.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool IsRegular(int fd, struct stat& st) { return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode); }

// The folder part of a system name, ending with its "/"; empty for a bare
// name. "/" is never the second byte of a double-byte character.
std::string FolderPart(const std::string& sys) {
  std::size_t slash = sys.rfind('/');
  return slash == std::string::npos ? std::string() : sys.substr(0, slash + 1);
}

// Whether an existing regular file may be written, as its replacement must
// be: opened for writing (without cutting it) and still regular. st becomes
// what the open file is.
bool MayWrite(const std::string& sys, struct stat& st) {
  int fd = OpenSystem(sys, O_WRONLY | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return false;
  bool regular = IsRegular(fd, st);
  ::close(fd);
  return regular;
}

// The replaced file's permission bits, and its owner where the system lets
// this process give the file away (only the superuser may). The bits that run
// a program as its owner are not carried over.
void TakeOver(int fd, const struct stat& old) {
  struct stat now;
  if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
    (void)::fchown(fd, old.st_uid, old.st_gid);
  }
  (void)::fchmod(fd, old.st_mode & 0777);
}

// The replacement as an unnamed file (O_TMPFILE) in folder: it goes with its
// last descriptor, so a process killed while writing leaves nothing behind.
// It is named through /proc/self/fd, so without /proc it is not used.
std::atomic<int> unnamed{-1};

bool UseUnnamed() {
  int use = unnamed.load();
  if (use < 0) {
    use = ::access("/proc/self/fd", X_OK) == 0 ? 1 : 0;
    unnamed.store(use);
  }
  return use == 1;
}

// -1 with errno as open sets it; EOPNOTSUPP also when unnamed files are not
// used.
int OpenUnnamed(const std::string& folder, mode_t mode) {
  if (!UseUnnamed()) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return OpenSystem(folder.empty() ? "." : folder, O_TMPFILE | O_WRONLY, mode);
}

// What open gives when the file system (or an older kernel) has no unnamed
// files: the named temporary is used instead.
bool NoUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

bool LinkAs(const std::string& descriptor, const std::string& name) {
  return ::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

void UseUnnamedTemporaries(bool use) { unnamed.store(use ? 1 : 0); }

// Only a regular file is opened: opening a FIFO waits for a writer, and
// opening a device can act on it. O_NONBLOCK covers a name that became a FIFO
// after the check (it does nothing to regular files), and fstat then refuses it.
File File::OpenForRead(std::string_view name) {
  std::string sys;
  struct stat st;
  if (!ToSystemName(name, sys) || ::stat(sys.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return File();
  }
  File file(OpenSystem(sys, O_RDONLY | O_NONBLOCK));
  // A file that is not regular is refused whole: its close has nothing to keep.
  if (file.IsOpen() && !IsRegular(file.fd_, st)) static_cast<void>(file.Close());
  return file;
}

bool FileReplacement::Begin(std::string_view target) {
  Discard();
  std::string sys;
  if (!ToSystemName(target, sys) || sys.empty()) return false;
  struct stat old;
  bool replacing = false;
  if (::lstat(sys.c_str(), &old) == 0) {
    if (S_ISREG(old.st_mode)) {
      if (!MayWrite(sys, old)) return false;
      replacing = true;
    } else if (!S_ISLNK(old.st_mode)) {
      return false;
    }
  } else if (errno != ENOENT) {
    return false;
  }
  const std::string folder = FolderPart(sys);
  RemoveEndedTemporaries(folder);
  // A new file gets what any new file gets; the replacement of an existing
  // one is private until it has that file's permissions, which may be tighter.
  const mode_t mode = replacing ? 0600 : 0666;
  const int fd = OpenUnnamed(folder, mode);
  if (fd >= 0) {
    file_ = File(fd);
  } else if (!NoUnnamedFiles(errno) || !OpenNamed(folder, mode)) {
    return false;
  }
  if (replacing) TakeOver(file_.fd_, old);
  target_ = std::move(sys);
  return true;
}

bool FileReplacement::OpenNamed(const std::string& folder, unsigned mode) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    std::string temporary = NextTemporaryName(folder, ProcessId());
    // Registered before it exists: a signal in between finds nothing to remove.
    in_flight_ = RegisterInFlight(temporary);
    const int fd = OpenSystem(temporary, O_WRONLY | O_CREAT | O_EXCL, mode);
    if (fd >= 0) {
      file_ = File(fd);
      temporary_ = std::move(temporary);
      return true;
    }
    const int error = errno;
    ReleaseInFlight(in_flight_);
    in_flight_ = -1;
    if (error != EEXIST) return false;
  }
  return false;
}

FileReplacement::Result FileReplacement::Commit() {
  if (!file_.IsOpen()) return Result::kMoveFailed;
  // No fdatasync: a full disk, a quota or an I/O error shows at write or
  // close, which is what keeps the target whole; waiting for the device on
  // every file would cost the batch tool several times its work.
  Result result = Result::kDone;
  if (temporary_.empty()) {
    result = CommitUnnamed();
  } else if (!file_.Close()) {
    result = Result::kCloseFailed;
  } else if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    result = Result::kMoveFailed;
  } else {
    temporary_.clear();
  }
  Discard();
  return result;
}

// A second descriptor keeps the unnamed file while the first one is closed, so
// that an error reported at closing shows before the file has a name. A new
// target is the file's first name; linkat never replaces, so an existing one
// is replaced by a name given for the moment and renamed over it at once.
FileReplacement::Result FileReplacement::CommitUnnamed() {
  File keep(::fcntl(file_.fd_, F_DUPFD_CLOEXEC, 0));
  if (!keep.IsOpen()) return Result::kMoveFailed;
  if (!file_.Close()) return Result::kCloseFailed;
  const std::string descriptor = "/proc/self/fd/" + std::to_string(keep.fd_);
  if (LinkAs(descriptor, target_)) return Result::kDone;
  if (errno != EEXIST) return Result::kMoveFailed;
  const std::string folder = FolderPart(target_);
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::string temporary = NextTemporaryName(folder, ProcessId());
    const int slot = RegisterInFlight(temporary);
    if (LinkAs(descriptor, temporary)) {
      const bool moved = ::rename(temporary.c_str(), target_.c_str()) == 0;
      if (!moved) ::unlink(temporary.c_str());
      ReleaseInFlight(slot);
      return moved ? Result::kDone : Result::kMoveFailed;
    }
    const int error = errno;
    ReleaseInFlight(slot);
    if (error != EEXIST) return Result::kMoveFailed;
  }
  return Result::kMoveFailed;
}

void FileReplacement::Discard() {
  static_cast<void>(file_.Close());  // the write is dropped either way
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  ReleaseInFlight(in_flight_);
  in_flight_ = -1;
  temporary_.clear();
  target_.clear();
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
    if (n == 0) return false;
    done += static_cast<std::uint32_t>(n);
  }
  return true;
}

bool File::Close() {
  if (fd_ < 0) return true;
  int fd = fd_;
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

void* AllocFixedBlock(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }

void FreeFixedBlock(void* block) { std::free(block); }

}  // namespace dusk::platform
