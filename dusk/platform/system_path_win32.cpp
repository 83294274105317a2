// The standard library reads narrow names otherwise than the ANSI code page
// (its string() gives UTF-8), so the conversion is the system's own, and
// strict: no best-fit characters, no replacement characters.
#include <windows.h>

#include <climits>
#include <string>
#include <string_view>
#include <utility>

#include "dusk/platform/system_path.h"

namespace dusk::platform {

// Converts in two passes: the first call only measures, the second fills a buffer of exactly that
// length. path is assigned only on success, so a false return leaves it as it was.
bool PathFromName(std::string_view name, std::filesystem::path& path) {
  // The system call fails on a length of zero, so an empty name is answered here.
  if (name.empty()) {
    path.clear();
    return true;
  }
  // The system call takes lengths as int, so a longer name could not be passed whole.
  if (name.size() > INT_MAX) return false;
  const int size = static_cast<int>(name.size());
  const int length =
      MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name.data(), size, nullptr, 0);
  if (length <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name.data(), size, wide.data(), length) !=
      length) {
    return false;
  }
  path = std::filesystem::path(wide);
  return true;
}

bool NameFromPath(const std::filesystem::path& path, std::string& name) {
  const std::wstring& wide = path.native();
  if (wide.empty()) {
    name.clear();
    return true;
  }
  if (wide.size() > INT_MAX) return false;
  const int size = static_cast<int>(wide.size());
  // Set when a character has no form in the code page. The call still succeeds then, so its length
  // alone would not show the loss.
  BOOL defaulted = FALSE;
  const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr,
                                         0, nullptr, &defaulted);
  if (length <= 0 || defaulted) return false;
  std::string narrow(static_cast<std::size_t>(length), '\0');
  if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, narrow.data(), length,
                          nullptr, &defaulted) != length ||
      defaulted) {
    return false;
  }
  name = std::move(narrow);
  return true;
}

namespace {

// Matches in either letter case: "con" and "COM1 " are devices, COM0 and COM10 are not.
bool IsDeviceName(std::wstring stem) {
  while (!stem.empty() && stem.back() == L' ') stem.pop_back();
  for (wchar_t& c : stem) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
    if (stem == device) return true;
  }
  return stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
         stem[3] >= L'1' && stem[3] <= L'9';
}

}  // namespace

bool IsPlainFileName(const std::filesystem::path& leaf) {
  const std::wstring& name = leaf.native();
  // Windows drops trailing dots and spaces, so such a leaf would name another file.
  if (name.empty() || name.back() == L'.' || name.back() == L' ') return false;
  for (wchar_t c : name) {
    if (c < 0x20 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos) {
      return false;
    }
  }
  // A device name stays reserved with an extension: nul.tar.gz is cut to nul and refused.
  return !IsDeviceName(name.substr(0, name.find(L'.')));
}

}  // namespace dusk::platform
