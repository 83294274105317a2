// The commands of dusk-pack, the archive packing tool. Each returns true on
// success; on failure it leaves no output behind and error says why.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "dusk/file/file.h"

namespace dusk::pack {

// The archive that stands for folder: its path with ".dat" appended.
std::filesystem::path ArchiveFor(const std::filesystem::path& folder);

// Whether name may be written into a folder as a member: a name the archive
// can hold (file/file.h) that has no byte '/' or '\' anywhere, whatever the
// code page, since the system splits a name at such a byte even where the
// code page reads it as the second half of a character, and that does not
// end in a lead byte of the code page.
bool IsBareMemberName(std::string_view name);

// Packs the regular files directly inside folder, in byte order of their
// names, into archive. Subfolders and symbolic links are skipped (note names
// them): a link is never followed, not even one put in a file's place while
// the folder is packed. Every file's size is checked before the first one is
// read.
bool PackFolder(const std::filesystem::path& folder, const std::filesystem::path& archive,
                ArchiveForm form, std::ostream& note, std::string& error);

// One line per member: size, stored size and name, after a line naming the form.
bool ListArchive(const std::filesystem::path& archive, std::ostream& out, std::string& error);

// Writes every member into folder (created when missing) as it was before
// packing. A name that appears again is skipped, as the reader never reaches
// it. All or nothing: the members are written into a new folder inside the
// target and renamed into place only when every one is on the disk; a
// failure takes back what this run did, putting back the files it replaced.
// Renaming replaces a symbolic link at a member's name instead of following
// it, so nothing is written outside the folder.
bool ExtractArchive(const std::filesystem::path& archive, const std::filesystem::path& folder,
                    std::ostream& note, std::string& error);

// Puts the scramble marker before the content and scrambles it; restore
// undoes that. Output may be the input itself.
bool ScrambleFile(const std::filesystem::path& input, const std::filesystem::path& output,
                  std::string& error);
bool RestoreFile(const std::filesystem::path& input, const std::filesystem::path& output,
                 std::string& error);

}  // namespace dusk::pack
