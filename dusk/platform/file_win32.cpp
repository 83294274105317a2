// Files and fixed memory on the Windows kernel. Names reach CreateFileA as
// they are: "\" is the system's own separator and the system reads the
// lead bytes of its code page itself.
//
// The class keeps its file in an int: a kernel handle has 32 significant bits
// and those of CreateFileA are positive, so the handle's value fits whole,
// and -1 is INVALID_HANDLE_VALUE.
#include <windows.h>

#include "dusk/platform/codepage.h"
#include "dusk/platform/file.h"
#include "dusk/platform/file_internal.h"
#include "dusk/platform/temporaries.h"

namespace dusk::platform {
namespace {

static_assert(sizeof(HANDLE) == sizeof(int), "a 32-bit target");

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(fd)); }

int OpenSystem(std::string_view name, DWORD access, DWORD share, DWORD disposition,
               DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  // A name holding a 0 byte would reach the system cut short, naming another file.
  if (name.find('\0') != std::string_view::npos) return -1;
  std::string sys(name);
  HANDLE h = CreateFileA(sys.c_str(), access, share, nullptr, disposition, flags, nullptr);
  return h == INVALID_HANDLE_VALUE ? -1 : static_cast<int>(reinterpret_cast<INT_PTR>(h));
}

bool IsDiskFile(int fd) { return GetFileType(HandleOf(fd)) == FILE_TYPE_DISK; }

// The folder part of a name, up to its last separator or drive colon; empty
// for a bare name. Walked from the start, as a trail byte may be 0x5C.
std::string FolderPart(std::string_view name) {
  const CodePage page = ActiveCodePage();
  std::size_t end = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (IsLeadByte(page, static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '\\' || c == '/' || c == ':') {
      end = i + 1;
    }
  }
  return std::string(name.substr(0, end));
}

// Whether target is missing, or is a disk file this process may open for
// writing with no one else holding it open. A symbolic link is looked at
// itself: it is what the new file replaces.
bool MayReplace(std::string_view target) {
  int fd = OpenSystem(target, GENERIC_WRITE, 0, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
  if (fd < 0) return GetLastError() == ERROR_FILE_NOT_FOUND;
  bool disk = IsDiskFile(fd);
  CloseHandle(HandleOf(fd));
  return disk;
}

}  // namespace

// Folders are refused by CreateFileA itself, which opens them only when asked
// for backup semantics; pipes, consoles and other devices by their type.
File File::OpenForRead(std::string_view name) {
  File file(OpenSystem(name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  // A file that is not on disk is refused whole: its close has nothing to keep.
  if (file.IsOpen() && !IsDiskFile(file.fd_)) static_cast<void>(file.Close());
  return file;
}

bool FileReplacement::Begin(std::string_view target) {
  Discard();
  if (target.empty() || !MayReplace(target)) return false;
  const std::string folder = FolderPart(target);
  RemoveEndedTemporaries(folder);
  for (int attempt = 0; attempt < kTemporaryNameAttempts && !file_.IsOpen(); ++attempt) {
    std::string temporary = NextTemporaryName(folder, ProcessId());
    int fd = OpenSystem(temporary, GENERIC_WRITE, 0, CREATE_NEW);
    if (fd >= 0) {
      file_ = File(fd);
      temporary_ = std::move(temporary);
    } else if (GetLastError() != ERROR_FILE_EXISTS) {
      return false;
    }
  }
  if (!file_.IsOpen()) return false;
  target_.assign(target);
  return true;
}

FileReplacement::Result FileReplacement::Commit() {
  if (!file_.IsOpen()) return Result::kMoveFailed;
  Result result = Result::kDone;
  if (!file_.Close()) {
    result = Result::kCloseFailed;
  } else if (!MoveFileExA(temporary_.c_str(), target_.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    result = Result::kMoveFailed;
  } else {
    temporary_.clear();
  }
  Discard();
  return result;
}

void FileReplacement::Discard() {
  static_cast<void>(file_.Close());  // the write is dropped either way
  if (!temporary_.empty()) DeleteFileA(temporary_.c_str());
  temporary_.clear();
  target_.clear();
}

bool File::GetSize(std::uint64_t& size) const {
  if (fd_ < 0) return false;
  DWORD high = 0;
  DWORD low = GetFileSize(HandleOf(fd_), &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return false;
  size = (std::uint64_t{high} << 32) | low;
  return true;
}

bool File::Read(void* buffer, std::uint32_t count, std::uint32_t& got) {
  got = 0;
  if (fd_ < 0) return false;
  auto* out = static_cast<unsigned char*>(buffer);
  while (got < count) {
    DWORD n = 0;
    if (!ReadFile(HandleOf(fd_), out + got, count - got, &n, nullptr)) return false;
    if (n == 0) break;
    got += n;
  }
  return true;
}

bool File::Seek(std::uint64_t offset) {
  if (fd_ < 0 || offset > 0x7FFF'FFFF'FFFF'FFFFu) return false;
  LONG high = static_cast<LONG>(offset >> 32);
  SetLastError(NO_ERROR);
  DWORD low =
      SetFilePointer(HandleOf(fd_), static_cast<LONG>(offset & 0xFFFF'FFFFu), &high, FILE_BEGIN);
  return low != INVALID_SET_FILE_POINTER || GetLastError() == NO_ERROR;
}

bool File::Write(const void* bytes, std::uint32_t count) {
  if (fd_ < 0) return false;
  const auto* in = static_cast<const unsigned char*>(bytes);
  std::uint32_t done = 0;
  while (done < count) {
    DWORD n = 0;
    if (!WriteFile(HandleOf(fd_), in + done, count - done, &n, nullptr) || n == 0) return false;
    done += n;
  }
  return true;
}

bool File::Close() {
  if (fd_ < 0) return true;
  HANDLE h = HandleOf(fd_);
  fd_ = -1;
  return CloseHandle(h) != FALSE;
}

std::string SystemName(std::string_view name) { return std::string(name); }

// Names rooted by the system (a drive letter, "\\" for the network) are
// already absolute to the path handling; a leading "\" alone stays relative
// to the current folder there, as on the original target.
bool IsSystemRooted(std::string_view) { return false; }

bool CurrentDirectory(std::string& directory) {
  char buffer[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(MAX_PATH, buffer);
  if (n == 0 || n >= MAX_PATH) return false;
  directory.assign(buffer, n);
  return true;
}

// GMEM_FIXED: the address is the handle.
void* AllocFixedBlock(std::size_t size) { return GlobalAlloc(GMEM_FIXED, size == 0 ? 1 : size); }

void FreeFixedBlock(void* block) {
  if (block != nullptr) GlobalFree(block);
}

}  // namespace dusk::platform
