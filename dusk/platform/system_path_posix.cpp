// POSIX paths are bytes already.
#include "dusk/platform/system_path.h"

namespace dusk::platform {

bool PathFromName(std::string_view name, std::filesystem::path& path) {
  path = std::filesystem::path(std::string(name));
  return true;
}

bool NameFromPath(const std::filesystem::path& path, std::string& name) {
  name = path.native();
  return true;
}

// True for every path, even an empty one, since POSIX reserves no device names and drops no
// trailing dots or spaces.
bool IsPlainFileName(const std::filesystem::path&) { return true; }

}  // namespace dusk::platform
