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

}  // namespace dusk::platform
