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

// Where Read looks for the normalized path when it is not on disk: the
// archive named after its folder and the lower-cased member name.
// C:\game\bg\title.bmp is title.bmp in C:\game\bg.dat. The POSIX root's
// archive is \.dat at the root (the drive-root rule would give a name
// relative to the current folder).
void ArchiveLookupNames(const std::string& path, std::string& archiveName, std::string& memberName);

}  // namespace dusk
