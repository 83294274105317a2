// The commands of dusk-pack, the archive packing tool. Each returns true on
// success; on failure it leaves no output behind and error says why.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "file/file.h"

namespace dusk::pack {

// The archive that stands for folder: its path with ".dat" appended.
std::filesystem::path ArchiveFor(const std::filesystem::path& folder);

// Packs the regular files directly inside folder, in byte order of their
// names, into archive. Subfolders are skipped (note names them).
bool PackFolder(const std::filesystem::path& folder, const std::filesystem::path& archive,
                ArchiveForm form, std::ostream& note, std::string& error);

// One line per member: size, stored size and name, after a line naming the form.
bool ListArchive(const std::filesystem::path& archive, std::ostream& out, std::string& error);

// Writes every member into folder (created when missing) as it was before
// packing. The whole archive is checked and decompressed before the first
// file is written. A name that appears again is skipped, as the reader
// never reaches it.
bool ExtractArchive(const std::filesystem::path& archive, const std::filesystem::path& folder,
                    std::ostream& note, std::string& error);

// Puts the scramble marker before the content and scrambles it; restore
// undoes that. Output may be the input itself.
bool ScrambleFile(const std::filesystem::path& input, const std::filesystem::path& output,
                  std::string& error);
bool RestoreFile(const std::filesystem::path& input, const std::filesystem::path& output,
                 std::string& error);

}  // namespace dusk::pack
