// The process's plug-in folders. The list is never changed in place: a new
// setting replaces the shared pointer, so a snapshot taken before it keeps
// the list it took for as long as it needs it.
#include "dusk/image/plugin_folders.h"

#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "dusk/image/plugin_folder_snapshot.h"

namespace dusk {
namespace {

using FolderList = std::vector<std::string>;

struct PluginFolderSetting {
  std::mutex lock;
  std::shared_ptr<const FolderList> list;  // null until set: the default folder
};

PluginFolderSetting& TheSetting() {
  static PluginFolderSetting setting;
  return setting;
}

// Short enough to be held without an allocation.
const std::string& DefaultFolder() {
  static const std::string folder(kDefaultPluginFolder);
  return folder;
}

}  // namespace

PluginFolderSnapshot::PluginFolderSnapshot() {
  PluginFolderSetting& setting = TheSetting();
  std::lock_guard hold(setting.lock);
  list_ = setting.list;
}

std::span<const std::string> PluginFolderSnapshot::folders() const {
  if (!list_) return {&DefaultFolder(), 1};
  return *list_;
}

bool SetPluginFolders(std::span<const std::string> folders) {
  std::shared_ptr<const FolderList> list;
  try {
    list = std::make_shared<const FolderList>(folders.begin(), folders.end());
  } catch (const std::bad_alloc&) {
    return false;
  }
  PluginFolderSetting& setting = TheSetting();
  {
    std::lock_guard hold(setting.lock);
    setting.list.swap(list);
  }
  // The list replaced goes here, outside the lock, unless a snapshot holds it.
  return true;
}

std::vector<std::string> PluginFolders() {
  const PluginFolderSnapshot snapshot;
  const std::span<const std::string> folders = snapshot.folders();
  return FolderList(folders.begin(), folders.end());
}

}  // namespace dusk
