// The writing half of write-then-rename, for programs that name files with
// the system's own paths (std::filesystem) rather than the library's "\"
// names: a new file written whole and on the disk before anyone renames it
// into place, and the folder's entries flushed after the rename.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace dusk::platform {

// Creates path, which must not exist (a symbolic link there is neither
// followed nor replaced), writes all size bytes and returns once the system
// reports them on the disk. On any failure the file is removed again and the
// result is false.
bool WriteNewFileDurably(const std::filesystem::path& path, const void* bytes, std::size_t size);

// Asks the system to put the entries of folder (files renamed into it or out
// of it) on the disk. Best effort: the renames have happened by then and
// cannot be taken back, and the system writes the entries in its own time
// anyway; where it keeps them in a journal this does nothing.
void SyncFolder(const std::filesystem::path& folder);

// What ReadRegularFile found.
enum class ReadWholeResult {
  kRead,
  kLink,        // path is a symbolic link (or, on Windows, another reparse point)
  kNotRegular,  // missing, a folder, a device, a FIFO
  kTooLarge,    // more than the limit: nothing read, nothing allocated
  kNoMemory,
  kReadFailed,
  kChanged,  // shorter or longer at the end than when the size was taken
};

// Reads the regular file at path whole, path itself and never what a
// symbolic link there points to: the link is refused by the open itself, so
// one put in place after any check by the caller is refused too. size is the
// file's size once it is known.
ReadWholeResult ReadRegularFile(const std::filesystem::path& path, std::uint64_t limit,
                                std::vector<std::uint8_t>& bytes, std::uint64_t& size);

}  // namespace dusk::platform
