/*
 * Words the failure to write one output file: a missing folder is looked for first, since it tells
 * the user more than the save result, which is otherwise named or given as a number.
 */
#include <filesystem>
#include <string>

#include "dusk/platform/file.h"
#include "dusk/surface/surface_results.h"
#include "tools/dusk/commands.h"

namespace dusk::cli {

std::string WriteFailure(std::string_view fileName, SaveResult result) {
  const std::filesystem::path folder =
      std::filesystem::path(platform::SystemName(fileName)).parent_path();
  std::error_code error;
  // An empty folder means a bare file name, with nothing to look for. The error argument keeps
  // is_directory from throwing.
  if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
    return "folder of the output missing: " + folder.string();
  }
  switch (result) {
    case SaveResult::kCannotCreate:
    case SaveResult::kNotPutInPlace:
    case SaveResult::kNoMemory:
      return std::string(SaveResultName(result));
    // What fails a write that could begin is most often a full disk.
    case SaveResult::kWriteFailed:
      return std::string(SaveResultName(result)) + " (disk full?)";
    default:
      return "cannot be written (" + std::to_string(static_cast<std::int32_t>(result)) + ")";
  }
}

}  // namespace dusk::cli
