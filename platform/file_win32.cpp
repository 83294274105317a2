// Files and fixed memory on the Windows kernel. Names reach CreateFileA as
// they are: "\" is the system's own separator and the system reads the
// lead bytes of its code page itself.
//
// The class keeps its file in an int: a kernel handle has 32 significant bits
// and those of CreateFileA are positive, so the handle's value fits whole,
// and -1 is INVALID_HANDLE_VALUE.
#include <windows.h>

#include "platform/file.h"

namespace dusk::platform {
namespace {

static_assert(sizeof(HANDLE) == sizeof(int), "a 32-bit target");

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(fd)); }

int OpenSystem(std::string_view name, DWORD access, DWORD share, DWORD disposition) {
  // A name holding a 0 byte would reach the system cut short, naming another file.
  if (name.find('\0') != std::string_view::npos) return -1;
  std::string sys(name);
  HANDLE h = CreateFileA(sys.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  return h == INVALID_HANDLE_VALUE ? -1 : static_cast<int>(reinterpret_cast<INT_PTR>(h));
}

}  // namespace

// Folders are refused by CreateFileA itself, which opens them only when asked
// for backup semantics.
File File::OpenForRead(std::string_view name) {
  return File(OpenSystem(name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
}

File File::OpenExistingTruncated(std::string_view name) {
  return File(OpenSystem(name, GENERIC_WRITE, 0, TRUNCATE_EXISTING));
}

File File::CreateNew(std::string_view name) {
  return File(OpenSystem(name, GENERIC_WRITE, 0, CREATE_NEW));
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
  DWORD low = SetFilePointer(HandleOf(fd_), static_cast<LONG>(offset & 0xFFFF'FFFFu), &high,
                             FILE_BEGIN);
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
