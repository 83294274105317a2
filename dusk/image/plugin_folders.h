/// \file
/// Where the plug-in decoders are looked for: a list of folders, searched in
/// order, for the whole process.
///
/// A picture that no built-in kind decodes is offered to the plug-in named
/// after its extension, `if` + extension + `.spi` (letter case kept), in each
/// folder of the list in turn. The first plug-in that loads, exports the three
/// functions of dusk/image/plugin_abi.h and accepts the file (IsSupported)
/// decodes it. A folder without that file, with a file that is not a usable
/// library, or with a plug-in that refuses the file, passes the file on to
/// the next folder; a file that no folder's plug-in accepts does not load.
///
/// Folder names are taken as a user writes them, in the process's code page
/// (platform/codepage.h), and go through the path handling of every file name
/// (NormalizePath): a relative folder lies below the current folder as the
/// process first saw it, and an empty name is that folder itself. Give names
/// as written, not in NormalizePath's form, which on POSIX reads as relative.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace dusk {

/// The one folder searched until SetPluginFolders is called: `spi` below the
/// current folder.
inline constexpr const char* kDefaultPluginFolder = "spi";

/// Replaces the folders searched for plug-ins by \p folders, in that order;
/// an empty list turns the plug-in kind off. Folders need not exist.
///
/// Any thread may call it at any time. A decoder that has begun its search
/// finishes it over the folders it started with; every decoder that begins
/// after the call returns searches the new ones. True when set; false when
/// there was no memory for the copy, and the folders are unchanged.
[[nodiscard]] bool SetPluginFolders(std::span<const std::string> folders);

/// The folders searched for plug-ins, in order, as SetPluginFolders last set
/// them (by default kDefaultPluginFolder alone). Any thread may call it.
[[nodiscard]] std::vector<std::string> PluginFolders();

}  // namespace dusk
