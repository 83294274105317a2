// Libraries on the Windows loader, and the local-memory blocks that plug-ins
// hand out. Names reach LoadLibraryA as they are.
#include <windows.h>

#include <string>

#include "dusk/platform/dynlib.h"

namespace dusk::platform {
namespace {

HMODULE Module(void* handle) { return static_cast<HMODULE>(handle); }

// A name holding a 0 byte would reach the system cut short, naming another file.
bool ToSystemName(std::string_view name, std::string& out) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  out = name;
  return true;
}

}  // namespace

Library& Library::operator=(Library&& other) noexcept {
  if (this != &other) {
    Unload();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

Library Library::Load(std::string_view name) {
  std::string sys;
  if (!ToSystemName(name, sys)) return Library();
  // No dialog for a file that is not a library: the caller hears of it.
  UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryA(sys.c_str());
  SetErrorMode(mode);
  return Library(module);
}

LibraryFunction Library::Find(const char* symbol) const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<LibraryFunction>(GetProcAddress(Module(handle_), symbol));
}

void Library::Unload() {
  if (handle_ != nullptr) FreeLibrary(Module(handle_));
  handle_ = nullptr;
}

bool IsLibraryLoaded(std::string_view name) {
  std::string sys;
  return ToSystemName(name, sys) && GetModuleHandleA(sys.c_str()) != nullptr;
}

void** LibraryBlock::Receive() {
  Free();
  return &handle_;
}

std::size_t LibraryBlock::Size() const { return handle_ == nullptr ? 0 : LocalSize(handle_); }

const unsigned char* LibraryBlock::Lock() const {
  return handle_ == nullptr ? nullptr : static_cast<const unsigned char*>(LocalLock(handle_));
}

void LibraryBlock::Unlock() const {
  if (handle_ != nullptr) LocalUnlock(handle_);
}

void LibraryBlock::Free() {
  if (handle_ != nullptr) LocalFree(handle_);
  handle_ = nullptr;
}

}  // namespace dusk::platform
