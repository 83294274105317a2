// The plug-in folders as one decoder searches them: a copy of the setting
// taken once, which a later SetPluginFolders leaves alone, so a search never
// sees a list change under it and never holds a lock while it loads.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace dusk {

class PluginFolderSnapshot {
 public:
  // The setting as it stands; copying it shares the list, allocating nothing.
  PluginFolderSnapshot();

  std::span<const std::string> folders() const;

 private:
  std::shared_ptr<const std::vector<std::string>> list_;  // null: the default folder
};

}  // namespace dusk
