#include <filesystem>
#include <string>

#include "dusk/platform/file.h"
#include "tools/dusk/commands.h"

namespace dusk::cli {

std::string WriteFailure(std::string_view fileName, std::int32_t result) {
  const std::filesystem::path folder =
      std::filesystem::path(platform::SystemName(fileName)).parent_path();
  std::error_code error;
  if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
    return "folder of the output missing: " + folder.string();
  }
  switch (result) {
    case 1: return "cannot be created";
    case 2: return "writing failed (disk full?)";
    case 3: return "could not be put in place";
    case 4: return "no memory";
    default: return "cannot be written (" + std::to_string(result) + ")";
  }
}

}  // namespace dusk::cli
