/*
 * Reads whole files up to a limit, and replaces files by way of a temporary file and a rename.
 * ReplaceFile works under a SignalHold: it clears what ended runs left beside the target, writes a
 * new temporary file, and renames it over the target only after that write has succeeded.
 * StagingTail and IsEndedStaging are the two halves of one name format, so a change to either
 * needs the same change in the other.
 */
#include "tools/pack_files.h"

#include <new>
#include <random>
#include <system_error>

#include "dusk/platform/durable_file.h"
#include "dusk/platform/temporaries.h"
#include "tools/pack_signals.h"

namespace dusk::pack {

namespace fs = std::filesystem;

bool ReadFileBounded(const fs::path& path, std::uint64_t limit, Bytes& bytes, std::string& error) {
  std::uint64_t size = 0;
  switch (platform::ReadRegularFile(path, limit, bytes, size)) {
    case platform::ReadWholeResult::kRead:
      return true;
    case platform::ReadWholeResult::kLink:
      error = path.string() + ": a symbolic link, not read";
      return false;
    case platform::ReadWholeResult::kNotRegular:
      error = path.string() + ": not a readable file";
      return false;
    // The size that ReadRegularFile found goes into the message: a 5 GiB archive is reported as
    // 5368709120 bytes against 4294967295.
    case platform::ReadWholeResult::kTooLarge:
      error = path.string() + ": " + std::to_string(size) + " bytes, more than the " +
              std::to_string(limit) + " it may have";
      return false;
    case platform::ReadWholeResult::kNoMemory:
      error = path.string() + ": out of memory";
      return false;
    case platform::ReadWholeResult::kReadFailed:
      error = path.string() + ": read error";
      return false;
    case platform::ReadWholeResult::kChanged:
      break;
  }
  // A file that shrank or grew since its size was taken is not read whole.
  error = path.string() + ": changed while being read";
  return false;
}

bool LoadArchive(const fs::path& path, Bytes& bytes, ArchiveForm& form,
                 std::vector<ArchiveEntry>& entries, std::string& error) {
  // Offsets are 32-bit: no archive is larger.
  if (!ReadFileBounded(path, 0xFFFFFFFFu, bytes, error)) return false;
  if (!ParseArchiveDirectory(bytes.data(), bytes.size(), form, entries)) {
    error = path.string() + ": not an archive, or damaged";
    return false;
  }
  return true;
}

std::string StagingTail() {
  std::random_device random;
  return std::to_string(platform::ProcessId()) + "-" + std::to_string(random());
}

bool IsEndedStaging(std::string_view tail) {
  const std::size_t dash = tail.find('-');
  // Ten digits hold any 32-bit id and cannot overflow stoull below. "1234-12" passes; "1234",
  // "-12", "1234-" and "1234-1-2" do not.
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == tail.size() || dash > 10 ||
      tail.find_first_not_of("0123456789-") != std::string_view::npos ||
      tail.find('-', dash + 1) != std::string_view::npos) {
    return false;
  }
  // Ten digits can still exceed 32 bits, as 9999999999 does; such an id is refused before the cast
  // would cut it short.
  const std::uint64_t process = std::stoull(std::string(tail.substr(0, dash)));
  return process <= 0xFFFFFFFFu && platform::ProcessEnded(static_cast<std::uint32_t>(process));
}

fs::path TemporaryNameBeside(const fs::path& path) {
  fs::path temp;
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link at the name counts as taken.
  do {
    temp = path;
    temp += ".tmp-" + StagingTail();
  } while (fs::exists(fs::symlink_status(temp, ec)));
  return temp;
}

void RemoveEndedTemporariesBeside(const fs::path& path) {
  const fs::path parent = path.parent_path();
  const std::string prefix = path.filename().string() + ".tmp-";
  std::error_code ec;
  // A bare name such as "src.dat" has an empty parent path, which cannot be listed, so the current
  // folder stands in.
  for (fs::directory_iterator it(parent.empty() ? fs::path(".") : parent, ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string leaf = it->path().filename().string();
    std::error_code ignored;
    // A folder or a link with such a name is left alone.
    if (leaf.starts_with(prefix) && IsEndedStaging(std::string_view(leaf).substr(prefix.size())) &&
        it->symlink_status(ignored).type() == fs::file_type::regular) {
      fs::remove(it->path(), ignored);
    }
  }
}

bool ReplaceFile(const fs::path& path, const Bytes& bytes, std::string& error) {
  // The signals wait while the temporary file exists (SignalHold).
  SignalHold hold;
  RemoveEndedTemporariesBeside(path);
  const fs::path temp = TemporaryNameBeside(path);
  if (!platform::WriteNewFileDurably(temp, bytes.data(), bytes.size())) {
    error = path.string() + ": cannot write";
    return false;
  }
  std::error_code ec;
  // Returning is enough: on POSIX the outermost hold's destructor ends the process once the
  // temporary file is gone.
  if (SignalHold::Pending()) {
    fs::remove(temp, ec);
    error = path.string() + ": interrupted";
    return false;
  }
  // The new file keeps the permissions of the one it replaces.
  const fs::file_status old = fs::status(path, ec);
  if (fs::is_regular_file(old)) fs::permissions(temp, old.permissions(), ec);
  // rename sets ec anew, so a failure to copy the permissions does not fail the replacement.
  fs::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    error = path.string() + ": cannot write: " + ec.message();
    return false;
  }
  const fs::path parent = path.parent_path();
  platform::SyncFolder(parent.empty() ? fs::path(".") : parent);
  return true;
}

}  // namespace dusk::pack
