// Files, the current directory and fixed memory blocks, as the file access
// code needs them. Names use "\" as on the original target: each single-byte
// "\" becomes "/" at the system call, with the lead bytes of the active code
// page kept whole. Reads and writes move at most 32-bit counts, as the file
// formats that sit on top use 32-bit sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dusk::platform {

// An open file; closed by Close or by the destructor.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // An existing regular file, read only; others may open it for reading too.
  // Folders are refused.
  static File OpenForRead(std::string_view name);
  // An existing file, for writing, cut to length 0.
  static File OpenExistingTruncated(std::string_view name);
  // A new file for writing; fails when the name exists.
  static File CreateNew(std::string_view name);

  bool IsOpen() const { return fd_ >= 0; }

  // False when the size cannot be obtained.
  bool GetSize(std::uint64_t& size) const;
  // Reads up to count bytes; got is the number read, short only at the end of
  // the file. False on an error.
  bool Read(void* buffer, std::uint32_t count, std::uint32_t& got);
  // Moves the file position to offset bytes from the start.
  bool Seek(std::uint64_t offset);
  // Writes all count bytes; false when they cannot all be written.
  bool Write(const void* bytes, std::uint32_t count);
  // False when closing reports an error; the file is closed either way.
  bool Close();

 private:
  explicit File(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The name as the system takes it: single-byte "\" turned into "/".
std::string SystemName(std::string_view name);

// Whether a name is absolute by the system's own rule beyond the ones of the
// path handling: on POSIX a name that begins with "/" names the file system
// root.
bool IsSystemRooted(std::string_view name);

// The process's current directory as the system reports it. False when it
// cannot be obtained; directory is then untouched.
bool CurrentDirectory(std::string& directory);

// Fixed blocks of global memory: the address is stable and, on the original
// target, is also a global-memory handle. Null when there is no memory.
void* AllocFixedBlock(std::size_t size);
void FreeFixedBlock(void* block);

}  // namespace dusk::platform
