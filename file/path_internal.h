// The parts of path handling that tests and the archive reader reach directly.
#pragma once

#include <string>
#include <string_view>

namespace dusk {

// directory with a separator appended unless it already ends with one.
std::string FolderWithSeparator(std::string directory);

// Whether NormalizePath takes name as it stands.
bool IsAbsoluteName(std::string_view name);

// NormalizePath against base instead of the current folder.
std::string NormalizePathFrom(std::string_view name, std::string base);

}  // namespace dusk
