// Whole-file reading and replacing for the packing tool: a file is read only
// when its size fits what the caller can take, and a file is replaced only by
// one whose every byte is already on the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dusk/file/file.h"

namespace dusk::pack {

using Bytes = std::vector<std::uint8_t>;

// Reads the regular file at path whole. A file larger than limit is refused
// from its size alone, before a byte is read or a block allocated.
bool ReadFileBounded(const std::filesystem::path& path, std::uint64_t limit, Bytes& bytes,
                     std::string& error);

// Writes the bytes to a new file beside path, flushes it to the disk and
// renames it over path, keeping the permissions of the file it replaces. On
// failure path is as it was and the new file is gone.
bool ReplaceFile(const std::filesystem::path& path, const Bytes& bytes, std::string& error);

// Reads the archive at path and its directory.
bool LoadArchive(const std::filesystem::path& path, Bytes& bytes, ArchiveForm& form,
                 std::vector<ArchiveEntry>& entries, std::string& error);

// A name beside path, free at the moment: path, ".tmp-", this process's id,
// "-" and a random number.
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& path);

// "PID-N": this process's id and a random number, the tail of the tool's
// temporary names.
std::string StagingTail();

// Whether tail is a StagingTail of a process that has ended.
bool IsEndedStaging(std::string_view tail);

// Removes the temporary files beside path (TemporaryNameBeside's names for
// path) of processes that have ended, as a killed run leaves them.
void RemoveEndedTemporariesBeside(const std::filesystem::path& path);

}  // namespace dusk::pack
