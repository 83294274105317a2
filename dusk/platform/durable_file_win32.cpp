// The paths are wide on Windows, so the names reach CreateFileW untouched by
// the ANSI code page.
#include <windows.h>

#include "dusk/platform/durable_file.h"

namespace dusk::platform {
namespace {

bool WriteAll(HANDLE file, const unsigned char* bytes, std::size_t size) {
  while (size > 0) {
    const DWORD chunk = size > 0x4000'0000u ? 0x4000'0000u : static_cast<DWORD>(size);
    DWORD n = 0;
    if (!WriteFile(file, bytes, chunk, &n, nullptr) || n == 0) return false;
    bytes += n;
    size -= n;
  }
  return true;
}

}  // namespace

// CREATE_NEW fails on any existing name, a symbolic link included.
bool WriteNewFileDurably(const std::filesystem::path& path, const void* bytes, std::size_t size) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool written = WriteAll(file, static_cast<const unsigned char*>(bytes), size) &&
                       FlushFileBuffers(file) != FALSE;
  const bool closed = CloseHandle(file) != FALSE;
  if (written && closed) return true;
  DeleteFileW(path.c_str());
  return false;
}

// The file system keeps a folder's entries in its journal; there is nothing
// to flush by hand.
void SyncFolder(const std::filesystem::path&) {}

}  // namespace dusk::platform
