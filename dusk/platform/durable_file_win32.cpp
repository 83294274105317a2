// The paths are wide on Windows, so the names reach CreateFileW untouched by
// the ANSI code page.
#include <windows.h>

#include <memory>
#include <new>

#include "dusk/platform/durable_file.h"

namespace dusk::platform {
namespace {

// WriteFile takes a 32-bit count, so the bytes go out in pieces of at most 1 GiB: 2.5 GiB needs at
// least three calls. The pointer advances by n, the number really written.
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

// INVALID_HANDLE_VALUE is not null, so a unique_ptr would pass it to CloseHandle; wrap a handle
// only after checking for it.
struct HandleClose {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleClose>;

// Reaching the end early is still a success with got below size, so the caller has to compare the
// two.
bool ReadAll(HANDLE file, unsigned char* bytes, std::size_t size, std::size_t& got) {
  got = 0;
  while (got < size) {
    const std::size_t left = size - got;
    const DWORD chunk = left > 0x4000'0000u ? 0x4000'0000u : static_cast<DWORD>(left);
    DWORD n = 0;
    if (!ReadFile(file, bytes + got, chunk, &n, nullptr)) return false;
    if (n == 0) break;
    got += n;
  }
  return true;
}

}  // namespace

// FILE_FLAG_OPEN_REPARSE_POINT opens a symbolic link (or a junction) itself,
// which its attributes then refuse.
ReadWholeResult ReadRegularFile(const std::filesystem::path& path, std::uint64_t limit,
                                std::vector<std::uint8_t>& bytes, std::uint64_t& size) {
  // Sharing for reading only keeps others from opening the file for writing or deletion while this
  // handle is open.
  HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return ReadWholeResult::kNotRegular;
  Handle file(opened);
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(opened, &info)) return ReadWholeResult::kNotRegular;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return ReadWholeResult::kLink;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || GetFileType(opened) != FILE_TYPE_DISK) {
    return ReadWholeResult::kNotRegular;
  }
  // Widened before the shift, as shifting a 32-bit value by 32 is undefined. High 1 and low 5 give
  // 4294967301.
  size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  if (size > limit) return ReadWholeResult::kTooLarge;
  // Must precede the cast: with a 32-bit size_t, 4294967301 would turn into 5.
  if (size > bytes.max_size()) return ReadWholeResult::kNoMemory;
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return ReadWholeResult::kNoMemory;
  }
  std::size_t got = 0;
  unsigned char extra;
  std::size_t more = 0;
  // The extra byte is asked for only after a successful main read; getting one means the file is
  // longer than the size taken.
  if (!ReadAll(opened, bytes.data(), bytes.size(), got) || !ReadAll(opened, &extra, 1, more)) {
    return ReadWholeResult::kReadFailed;
  }
  return got == bytes.size() && more == 0 ? ReadWholeResult::kRead : ReadWholeResult::kChanged;
}

// CREATE_NEW fails on any existing name, a symbolic link included.
bool WriteNewFileDurably(const std::filesystem::path& path, const void* bytes, std::size_t size) {
  // Share mode 0 keeps others from opening the half-written file until it is closed.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool written = WriteAll(file, static_cast<const unsigned char*>(bytes), size) &&
                       FlushFileBuffers(file) != FALSE;
  // Closed whether or not the write worked, and before DeleteFileW, which the unshared open handle
  // would make fail.
  const bool closed = CloseHandle(file) != FALSE;
  if (written && closed) return true;
  DeleteFileW(path.c_str());
  return false;
}

// The file system keeps a folder's entries in its journal; there is nothing
// to flush by hand.
void SyncFolder(const std::filesystem::path&) {}

}  // namespace dusk::platform
