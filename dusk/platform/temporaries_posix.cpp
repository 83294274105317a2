/*
 * Tells whether a process still exists and clears a folder of temporary files whose writer is
 * gone, taking the writer's id from the file name.
 */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "dusk/platform/file_internal.h"
#include "dusk/platform/temporaries.h"

namespace dusk::platform {
namespace {

struct FolderClose {
  void operator()(DIR* folder) const { ::closedir(folder); }
};

}  // namespace

std::uint32_t ProcessId() { return static_cast<std::uint32_t>(::getpid()); }

bool ProcessEnded(std::uint32_t process) {
  // 0 and ids beyond pid_t would make kill() signal a group.
  if (process == 0 || process > static_cast<std::uint32_t>(INT32_MAX)) return false;
  // Signal 0 sends nothing and only checks the id. EPERM means the process exists, so ESRCH alone
  // counts as ended.
  return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

void RemoveEndedTemporaries(const std::string& folder) {
  if (!FirstWriteInFolder(folder)) return;
  std::unique_ptr<DIR, FolderClose> listing(::opendir(folder.empty() ? "." : folder.c_str()));
  if (!listing) return;
  const int at = ::dirfd(listing.get());
  const std::uint32_t self = ProcessId();
  while (const dirent* entry = ::readdir(listing.get())) {
    std::uint32_t process;
    struct stat st;
    // The type is looked up without following links, so a directory or symlink with a temporary
    // name stays.
    if (!IsTemporaryName(entry->d_name, process) || process == self || !ProcessEnded(process) ||
        ::fstatat(at, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
      continue;
    }
    ::unlinkat(at, entry->d_name, 0);
  }
}

}  // namespace dusk::platform
