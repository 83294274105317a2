// What the targets' file code shares.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dusk::platform {

// How many temporary names a replacement tries before it gives up: another
// name is taken only when the last one already exists.
inline constexpr int kTemporaryNameAttempts = 64;

// The next temporary name beside the files of folder (a system name that is
// empty or ends with its separator), unique within the process and
// distinct from other processes' by their ids.
std::string NextTemporaryName(std::string_view folder, std::uint32_t process);

// Whether leaf has the form of NextTemporaryName's names; process is then the
// id in it.
bool IsTemporaryName(std::string_view leaf, std::uint32_t& process);

// True the first time a process asks about folder, false after: the folder is
// cleared of ended writers' temporary files once per process, on the first
// write into it, which keeps a batch of many files in one folder at one scan.
bool FirstWriteInFolder(const std::string& folder);

// Removes the temporary files in folder (as for NextTemporaryName) whose
// writing process has ended, on the first write into the folder; nothing
// else, and never a running process's.
void RemoveEndedTemporaries(const std::string& folder);

// Whether replacements begin as unnamed files where the system has them (the
// default) or always under a temporary name, as where it has not; for tests
// of the named path. POSIX only.
void UseUnnamedTemporaries(bool use);

}  // namespace dusk::platform
