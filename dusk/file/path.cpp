/*
 * Turns names into full backslash paths and takes paths apart into folder, file name, extension
 * and archive lookup names. Strings are walked from the start under the active code page, because
 * the second byte of a double-byte character can equal a separator, a dot or a letter. Relative
 * names are joined to the current folder, which is cached for the whole process at the first
 * successful query. FolderOf does the cutting both for leading parent components and for the
 * archive names.
 */
#include <atomic>
#include <string>
#include <string_view>

#include "dusk/file/file.h"
#include "dusk/file/path_internal.h"
#include "dusk/platform/codepage.h"
#include "dusk/platform/file.h"
#include "dusk/platform/lock.h"

namespace dusk {
namespace {

constexpr bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// substr clamps to the length of s, so a shorter s compares unequal instead of reading past its
// end.
bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Index just past the last separator of path, or npos without one.
std::size_t AfterLastSeparator(std::string_view path, platform::CodePage page) {
  std::size_t after = std::string_view::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (platform::IsLeadByte(page, static_cast<unsigned char>(path[i]))) {
      ++i;
    } else if (IsSeparator(path[i])) {
      after = i + 1;
    }
  }
  return after;
}

// The current folder as first seen. Written once, under the lock, before
// known is set; read without the lock only after known is seen set, so many
// threads may make their first file access at once.
struct CurrentFolderCache {
  platform::Mutex lock;
  std::atomic<bool> known{false};
  std::string folder;
};

// A function-local static is built on first use, and the language makes that safe when several
// threads arrive together.
CurrentFolderCache& TheCurrentFolderCache() {
  static CurrentFolderCache cache;
  return cache;
}

}  // namespace

// Empty stays empty, so an unknown folder does not turn into a root.
std::string FolderWithSeparator(std::string directory) {
  if (directory.empty()) return directory;
  // The last character, walked from the start: a trail byte 0x5C that ends a
  // double-byte character is no separator.
  platform::CodePage page = platform::ActiveCodePage();
  bool endsWithSeparator = false;
  for (std::size_t i = 0; i < directory.size(); ++i) {
    if (platform::IsLeadByte(page, static_cast<unsigned char>(directory[i]))) {
      // Without this reset a separator followed by a double-byte character would still count as
      // the end.
      endsWithSeparator = false;
      ++i;
    } else {
      endsWithSeparator = IsSeparator(directory[i]);
    }
  }
  if (!endsWithSeparator) directory += '\\';
  return directory;
}

// Returns an empty string when the system call fails. After the first success, later changes of
// the process directory are not seen.
std::string GetCurrentFolder() {
  CurrentFolderCache& cache = TheCurrentFolderCache();
  if (cache.known.load(std::memory_order_acquire)) return cache.folder;
  // The system is asked outside the lock: a failing call is asked again
  // next time, and racing first calls see the same directory.
  std::string directory;
  if (!platform::CurrentDirectory(directory)) return std::string();
  directory = FolderWithSeparator(std::move(directory));
  cache.lock.Enter();
  // Another thread may have filled the cache meanwhile. The folder must not be written again once
  // known is set, because readers copy it without the lock.
  if (!cache.known.load(std::memory_order_relaxed)) {
    cache.folder = std::move(directory);
    cache.known.store(true, std::memory_order_release);
  }
  cache.lock.Leave();
  return cache.folder;
}

// A colon anywhere is enough, so D:../a.bmp is taken as it stands and its parent component stays.
bool IsAbsoluteName(std::string_view name) {
  return StartsWith(name, "\\\\") || name.find(':') != std::string_view::npos ||
         platform::IsSystemRooted(name);
}

std::string NormalizePathFrom(std::string_view name, std::string base) {
  platform::CodePage page = platform::ActiveCodePage();
  std::string path;
  if (IsAbsoluteName(name)) {
    path = name;
  } else {
    std::string_view rest = name;
    for (;;) {
      if (StartsWith(rest, "..\\") || StartsWith(rest, "../")) {
        // A drive root is left unchanged by FolderOf, so surplus parent components stop there.
        FolderOf(base);
        rest.remove_prefix(3);
      } else if (StartsWith(rest, ".\\") || StartsWith(rest, "./")) {
        rest.remove_prefix(2);
      } else if (!rest.empty() &&
                 !platform::IsLeadByte(page, static_cast<unsigned char>(rest[0])) &&
                 IsSeparator(rest[0])) {
        rest.remove_prefix(1);
      } else {
        break;
      }
    }
    path = std::move(base);
    path += rest;
    // Without a current folder an empty name still has to name something.
    if (path.empty()) path = ".\\";
  }
  // Runs after the join, so absolute names and base are converted as well; a trail byte 0x2F is
  // skipped.
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (platform::IsLeadByte(page, static_cast<unsigned char>(path[i]))) {
      ++i;
    } else if (path[i] == '/') {
      path[i] = '\\';
    }
  }
  return path;
}

std::string NormalizePath(std::string_view name) {
  return NormalizePathFrom(name, IsAbsoluteName(name) ? std::string() : GetCurrentFolder());
}

void FolderOf(std::string& path) {
  if (path.empty()) return;
  platform::CodePage page = platform::ActiveCodePage();
  std::size_t start = 0;
  if (StartsWith(path, "\\\\")) {
    // The server name is not a folder: scanning starts after it and its
    // separator.
    if (path.size() == 2) return;
    start = 2;
    while (start < path.size()) {
      if (platform::IsLeadByte(page, static_cast<unsigned char>(path[start]))) {
        // May step one past the end when the lead byte is last, which the clamp after the loop
        // takes back.
        start += 2;
      } else if (IsSeparator(path[start++])) {
        break;
      }
    }
    if (start > path.size()) start = path.size();
  }
  std::size_t last = std::string::npos;
  std::size_t beforeLast = std::string::npos;
  bool endsWithSeparator = false;
  // A lead byte cut off from its trail byte at the end is handled like a final separator: the
  // component before it goes too.
  bool danglingLead = false;
  for (std::size_t i = start; i < path.size(); ++i) {
    endsWithSeparator = false;
    if (platform::IsLeadByte(page, static_cast<unsigned char>(path[i]))) {
      danglingLead = i + 1 >= path.size();
      ++i;
    } else if (IsSeparator(path[i])) {
      beforeLast = last;
      last = i;
      endsWithSeparator = true;
    }
  }
  if (start == path.size()) endsWithSeparator = IsSeparator(path.back());
  if (endsWithSeparator || danglingLead) {
    if (beforeLast != std::string::npos) path.resize(beforeLast + 1);
  } else if (last != std::string::npos) {
    path.resize(last + 1);
  } else {
    path += '\\';
  }
}

std::string GetFileName(std::string_view path) {
  std::size_t after = AfterLastSeparator(path, platform::ActiveCodePage());
  return std::string(after == std::string_view::npos ? path : path.substr(after));
}

// Only the file name is searched, so the dot in dir.x\name gives no extension. The last dot
// counts, even a leading one: .hidden gives hidden.
std::string GetExtension(std::string_view path) {
  std::string name = GetFileName(path);
  platform::CodePage page = platform::ActiveCodePage();
  std::size_t dot = std::string::npos;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (platform::IsLeadByte(page, static_cast<unsigned char>(name[i]))) {
      ++i;
    } else if (name[i] == '.') {
      dot = i;
    }
  }
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Changes ASCII letters only and passes over trail bytes, which can lie in the range of A to Z.
void ToLowerCase(std::string& text) {
  platform::CodePage page = platform::ActiveCodePage();
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (platform::IsLeadByte(page, c)) {
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      text[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
}

void ArchiveLookupNames(const std::string& path, std::string& archiveName,
                        std::string& memberName) {
  archiveName = path;
  FolderOf(archiveName);
  // FolderOf leaves a prefix of path when it cuts, so the remainder is the member. When it
  // appended a separator instead, the member is empty.
  memberName = path.size() > archiveName.size() ? path.substr(archiveName.size()) : std::string();
  ToLowerCase(memberName);
  if (archiveName.empty()) return;
  if (archiveName == "\\") {
    archiveName += ".dat";
  } else {
    archiveName.back() = '.';
    archiveName += "dat";
  }
}

}  // namespace dusk
