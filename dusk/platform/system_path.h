// The library's names are bytes in the process's code page; std::filesystem
// paths are the system's own (wide on Windows). These convert between the
// two for programs that list folders with std::filesystem and hand the names
// on to the library, so that a name found on disk is the name the library
// reads, and back.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace dusk::platform {

// The path for name, whose bytes are taken as they are: no "\" is turned into
// a separator. False when name is no text of the code page.
bool PathFromName(std::string_view name, std::filesystem::path& path);

// The name of path in the code page. False when the path holds a character
// the code page cannot write.
bool NameFromPath(const std::filesystem::path& path, std::string& name);

// Whether the system keeps leaf, one component, as the name of a file of its
// own. Windows changes or refuses some names: it drops trailing dots and
// spaces, takes CON, NUL, COM1 and the like (with any extension) for devices
// and has no files with control characters or any of <>:"/\|?* in their
// names. Every name POSIX can hold is kept.
bool IsPlainFileName(const std::filesystem::path& leaf);

}  // namespace dusk::platform
