#include "tools/dusk/output_names.h"

#include <vector>

#include "dusk/batch/batch.h"
#include "dusk/file/file.h"
#include "dusk/platform/file.h"

namespace dusk::cli {
namespace {

// The components of path between its separators, a double-byte character
// of the active code page never split.
std::vector<std::string_view> Components(std::string_view path) {
  const platform::CodePage page = platform::ActiveCodePage();
  std::vector<std::string_view> parts;
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && platform::IsLeadByte(page, static_cast<unsigned char>(path[i]))) {
      ++i;
    } else if (i == path.size() || path[i] == '/' || path[i] == '\\') {
      if (i > begin) parts.push_back(path.substr(begin, i - begin));
      begin = i + 1;
    }
  }
  return parts;
}

// The file name up to its last dot; a dot that begins the name begins no extension.
std::string_view WithoutExtension(std::string_view file) {
  const platform::CodePage page = platform::ActiveCodePage();
  std::size_t dot = std::string_view::npos;
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (platform::IsLeadByte(page, static_cast<unsigned char>(file[i]))) {
      ++i;
    } else if (file[i] == '.') {
      dot = i;
    }
  }
  return dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot);
}

// The input's folders as they go below the output folder: "." and "x/.."
// resolved, the root, a drive and any ".." left at the start dropped.
std::string KeptFolders(std::string_view folder) {
  std::vector<std::string_view> kept;
  const std::vector<std::string_view> parts = Components(folder);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] == "." || (i == 0 && parts[i].back() == ':')) continue;
    if (parts[i] == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(parts[i]);
  }
  std::string out;
  for (std::string_view part : kept) (out += part) += '/';
  return out;
}

// The library's rule for a name read without the current folder.
bool IsAbsoluteName(std::string_view name) {
  return name.substr(0, 2) == "\\\\" || name.find(':') != std::string_view::npos ||
         platform::IsSystemRooted(name);
}

// Cuts a normalized absolute path to its root ("\", "C:\", the share of a
// network path), counting the folders climbed.
std::string RootOf(std::string path, std::size_t& depth) {
  depth = 0;
  for (std::string up = path;; ++depth) {
    FolderOf(up);
    if (up == path) return path;
    path = up;
  }
}

}  // namespace

std::optional<std::string> StemBelowFolder(std::string_view name, const OutputLayout& layout) {
  const std::string file = GetFileName(name);
  if (file.empty() || file == "." || file == "..") return std::nullopt;
  const std::string_view folder = name.substr(0, name.size() - file.size());
  const std::string stem(WithoutExtension(file));
  if (layout.folder.empty()) return std::string(folder) + stem;
  return layout.keepFolders ? KeptFolders(folder) + stem : stem;
}

std::optional<std::string> OutputStem(std::string_view name, const OutputLayout& layout) {
  std::optional<std::string> stem = StemBelowFolder(name, layout);
  if (!stem || layout.folder.empty()) return stem;
  const char last = layout.folder.back();
  return layout.folder + (last == '/' || last == '\\' ? "" : "/") + *stem;
}

bool IsVariantName(std::string_view name, const std::vector<RecipeVariant>& variants) {
  std::string file = GetFileName(name);
  ToLowerCase(file);
  for (const RecipeVariant& variant : variants) {
    std::string suffix = variant.suffix;
    ToLowerCase(suffix);
    if (file.size() >= suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(),
                                                     suffix.data(), suffix.size()) == 0) {
      return true;
    }
  }
  return false;
}

std::optional<std::string> EngineName(std::string_view name, std::string_view currentFolder) {
  if (!name.empty() && name[0] == '.') return std::string(name);
  if (!IsAbsoluteName(name)) return "./" + std::string(name);
  std::size_t depth = 0;
  std::size_t ignored = 0;
  std::string here = RootOf(NormalizePath(currentFolder), depth);
  const std::string path = NormalizePath(name);
  std::string root = RootOf(path, ignored);
  ToLowerCase(here);
  ToLowerCase(root);
  if (currentFolder.empty() || root != here) return std::nullopt;
  std::string climb;
  for (std::size_t i = 0; i < depth; ++i) climb += "../";
  return climb + path.substr(root.size());
}

std::string CollisionKey(std::string_view stem) {
  std::string key = NormalizePath(stem);
  ToLowerCase(key);
  return key;
}

std::string ShardKey(std::string_view stem) {
  std::string key = !stem.empty() && (stem[0] == '/' || stem[0] == '\\') ? "/" : "";
  bool first = true;
  for (std::string_view part : Components(stem)) {
    if (part == ".") continue;
    if (!first) key += '/';
    key += part;
    first = false;
  }
  return key;
}

}  // namespace dusk::cli
