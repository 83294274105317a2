/*
 * Tells whether a process still exists and clears a folder of temporary files whose writer is
 * gone, taking the writer's id from the file name.
 */
#include <windows.h>

#include <memory>

#include "dusk/platform/file_internal.h"
#include "dusk/platform/temporaries.h"

namespace dusk::platform {
namespace {

struct FindEnd {
  void operator()(HANDLE find) const { FindClose(find); }
};

}  // namespace

std::uint32_t ProcessId() { return GetCurrentProcessId(); }

// A process that has exited but whose handle someone still holds opens with
// an exit code; it has ended all the same.
bool ProcessEnded(std::uint32_t process) {
  HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
  // This is the error for an id that no process has; another one, such as access denied, counts as
  // running.
  if (handle == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool ended = GetExitCodeProcess(handle, &code) && code != STILL_ACTIVE;
  CloseHandle(handle);
  return ended;
}

void RemoveEndedTemporaries(const std::string& folder) {
  if (!FirstWriteInFolder(folder)) return;
  WIN32_FIND_DATAA found;
  // The parts are joined as they stand, so folder must be empty or end with a separator.
  const std::string pattern = folder + ".dusk-*.tmp";
  std::unique_ptr<void, FindEnd> find(FindFirstFileA(pattern.c_str(), &found));
  if (find.get() == INVALID_HANDLE_VALUE) {
    // INVALID_HANDLE_VALUE is not null, so without the release the deleter would pass it to
    // FindClose.
    find.release();
    return;
  }
  const std::uint32_t self = ProcessId();
  do {
    std::uint32_t process;
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
        IsTemporaryName(found.cFileName, process) && process != self && ProcessEnded(process)) {
      DeleteFileA((folder + found.cFileName).c_str());
    }
  } while (FindNextFileA(find.get(), &found));
}

}  // namespace dusk::platform
