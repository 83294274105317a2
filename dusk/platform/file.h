/// \file
/// Files, the current directory and fixed memory blocks, as the file access
/// code needs them. Names use "\" as on the original target: each single-byte
/// "\" becomes "/" at the system call, with the lead bytes of the active code
/// page kept whole. Reads and writes move at most 32-bit counts, as the file
/// formats that sit on top use 32-bit sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dusk::platform {

/// An open file; closed by Close or by the destructor. Movable, not copyable.
class File {
 public:
  /// No file.
  File() = default;
  /// Closes the file.
  ~File();
  /// Takes the other's file; the other is left without one.
  File(File&& other) noexcept;
  /// Closes this file and takes the other's.
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  /// An existing regular file, read only; others may open it for reading too.
  /// Anything else (a folder, a FIFO, a device) is refused without being
  /// waited for. IsOpen tells whether it opened.
  static File OpenForRead(std::string_view name);

  /// Whether a file is open.
  [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }

  /// Sets \p size to the file's size in bytes; false when it cannot be
  /// obtained.
  [[nodiscard]] bool GetSize(std::uint64_t& size) const;
  /// Reads up to \p count bytes into \p buffer; \p got is the number read,
  /// short only at the end of the file. False on an error.
  [[nodiscard]] bool Read(void* buffer, std::uint32_t count, std::uint32_t& got);
  /// Moves the file position to \p offset bytes from the start; false when
  /// it cannot.
  [[nodiscard]] bool Seek(std::uint64_t offset);
  /// Writes all \p count bytes; false when they cannot all be written.
  [[nodiscard]] bool Write(const void* bytes, std::uint32_t count);
  /// Closes the file; false when closing reports an error (true when there
  /// was no file). The file is closed either way.
  [[nodiscard]] bool Close();

 private:
  friend class FileReplacement;
  explicit File(int fd) : fd_(fd) {}
  int fd_ = -1;
};

/// A file written whole as a temporary file beside its target and then put
/// in the target's place in one step, so that the target holds either all of
/// its old bytes or all of the new ones, whatever fails on the way (a full
/// disk, an error, the process ending). The bytes are handed to the system,
/// not waited for on the device: a power cut may still lose a recent write.
/// Any number of threads and processes may write beside each other in one
/// folder.
///
/// On Linux the temporary file has no name (O_TMPFILE) until it is complete,
/// so a process that is killed leaves nothing behind; a new target is its
/// first name, and an existing one is replaced through a temporary name that
/// lives only from the link to the rename. Where the file system has no
/// unnamed files, and on Windows, the file is written under a temporary name
/// that carries the process id (".dusk-PID-N.tmp"). The first write of a
/// process into a folder removes the temporary files there of processes that
/// have ended. On POSIX, SIGINT, SIGTERM and SIGHUP, while at their default
/// action, remove the temporary names of the writes in flight and end the
/// process with 128 + the signal.
///
/// The new file takes the permissions of the file it replaces (and, where the
/// system allows, its owner). A target that is a symbolic link is replaced by
/// the new file: the link's own target is never written.
class FileReplacement {
 public:
  /// What Commit did.
  enum class Result {
    kDone,         ///< The target holds the new bytes.
    kCloseFailed,  ///< Closing the temporary file reported an error.
    kMoveFailed,   ///< The temporary file could not take the target's place.
  };

  /// Nothing begun.
  FileReplacement() = default;
  /// Removes the temporary file unless Commit moved it into place.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  /// Makes the temporary file for \p target. False when target exists and is not
  /// a regular file or symbolic link, when an existing file cannot be opened
  /// for writing, or when no temporary file can be created beside it.
  [[nodiscard]] bool Begin(std::string_view target);
  /// Appends \p count bytes; false when they cannot all be written.
  [[nodiscard]] bool Write(const void* bytes, std::uint32_t count);
  /// Closes the file, without waiting for the device, and moves it over the
  /// target. On any failure the temporary file is removed and the target is
  /// as it was; kMoveFailed also when nothing was begun.
  Result Commit();

 private:
  bool OpenNamed(const std::string& folder, unsigned mode);
  Result CommitUnnamed();
  void Discard();

  File file_;
  std::string temporary_;  // system names; empty for an unnamed file
  std::string target_;
  int in_flight_ = -1;  // the temporary name's slot for the signal handler
};

/// The name as the system takes it: on POSIX each single-byte `\` turned
/// into "/", the lead bytes of the active code page kept whole.
[[nodiscard]] std::string SystemName(std::string_view name);

/// Whether \p name is absolute by the system's own rule beyond the ones of the
/// path handling: on POSIX a name that begins with "/" names the file system
/// root.
[[nodiscard]] bool IsSystemRooted(std::string_view name);

/// Sets \p directory to the process's current directory as the system
/// reports it. False when it cannot be obtained; directory is then
/// untouched.
[[nodiscard]] bool CurrentDirectory(std::string& directory);

/// A fixed block of global memory of \p size bytes: the address is stable
/// and, on Windows, is also a global-memory handle. Null when there is no
/// memory.
void* AllocFixedBlock(std::size_t size);
/// Frees a block of AllocFixedBlock; null does nothing.
void FreeFixedBlock(void* block);

}  // namespace dusk::platform
