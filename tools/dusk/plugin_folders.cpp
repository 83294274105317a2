// --plugins and DUSK_PLUGIN_PATH of the subcommands that load pictures: the
// library's plug-in folders for the whole process, set while the command
// line is read so that they hold before any picture is. The environment is
// read as the subcommand starts; --plugins, applied once the command line is
// read, replaces what it gave.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "dusk/image/plugin_folders.h"
#include "dusk/platform/file.h"
#include "tools/dusk/commands.h"

namespace dusk::cli {
namespace {

#ifdef _WIN32
constexpr char kPathSeparator = ';';
#else
constexpr char kPathSeparator = ':';
#endif

void Apply(const char* source, const std::vector<std::string>& folders) {
  if (!SetPluginFolders(folders)) throw CLI::ValidationError(source, "no memory");
}

// The non-empty entries of a PATH-like list.
std::vector<std::string> SplitPath(std::string_view text) {
  std::vector<std::string> folders;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(kPathSeparator), text.size());
    if (end != 0) folders.emplace_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return folders;
}

// A folder that does not exist is searched in vain, as PATH's are; only a
// name that is there and is something else is a mistake.
bool ExistsAsNonFolder(const std::string& name) {
  std::error_code error;
  const std::filesystem::file_status status =
      std::filesystem::status(platform::SystemName(name), error);
  return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

void FromCommandLine(const std::vector<std::string>& given) {
  std::vector<std::string> folders;
  for (const std::string& folder : given) {
    if (folder.empty()) continue;
    if (ExistsAsNonFolder(folder))
      throw CLI::ValidationError("--plugins", "'" + folder + "' is not a folder");
    folders.push_back(folder);
  }
  Apply("--plugins", folders);
}

// Unset or empty, it leaves the default folder.
void FromEnvironment() {
  const char* variable = std::getenv("DUSK_PLUGIN_PATH");
  if (variable != nullptr && *variable != '\0') Apply("DUSK_PLUGIN_PATH", SplitPath(variable));
}

}  // namespace

void AddPluginFolders(CLI::App* sub) {
  sub->preparse_callback([](std::size_t) { FromEnvironment(); });
  sub->add_option_function<std::vector<std::string>>(
         "--plugins", FromCommandLine,
         std::string("A folder of plug-ins (ifEXT.spi); repeated, searched in that order "
                     "(default: $DUSK_PLUGIN_PATH, folders separated by '") +
             kPathSeparator + "', else spi in the current folder)")
      ->type_name("DIR")
      ->allow_extra_args(false);
}

}  // namespace dusk::cli
