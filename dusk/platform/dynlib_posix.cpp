#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

#if defined(__GLIBC__)
#include <malloc.h>
#elif defined(__APPLE__)
#include <malloc/malloc.h>
#endif

#include "dusk/platform/dynlib.h"
#include "dusk/platform/file.h"

namespace dusk::platform {

Library& Library::operator=(Library&& other) noexcept {
  if (this != &other) {
    Unload();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

namespace {

// A name the system can take whole: an empty one names nothing, and a 0 byte
// would end it early, at another file than the one asked for.
bool IsPassable(std::string_view name) {
  return !name.empty() && name.find('\0') == std::string_view::npos;
}

// The loader opens the file it is given and waits as long as that takes:
// forever for a FIFO without a writer. Only regular files are handed to it.
bool IsRegularFile(const std::string& sys) {
  struct stat st;
  return ::stat(sys.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

Library Library::Load(std::string_view name) {
  if (!IsPassable(name)) return Library();
  // A name with a "/" is taken as a path, never searched for, so a
  // library of the same name elsewhere on the search path cannot stand in.
  std::string sys = SystemName(name);
  if (sys.find('/') != std::string::npos && !IsRegularFile(sys)) return Library();
  return Library(dlopen(sys.c_str(), RTLD_NOW | RTLD_LOCAL));
}

LibraryFunction Library::Find(const char* symbol) const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<LibraryFunction>(dlsym(handle_, symbol));
}

void Library::Unload() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
}

bool IsLibraryLoaded(std::string_view name) {
  if (!IsPassable(name)) return false;
  std::string sys = SystemName(name);
  if (sys.find('/') != std::string::npos && !IsRegularFile(sys)) return false;
  void* handle = dlopen(sys.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

void** LibraryBlock::Receive() {
  Free();
  return &handle_;
}

std::size_t LibraryBlock::Size() const {
  if (handle_ == nullptr) return 0;
#if defined(__GLIBC__)
  return malloc_usable_size(handle_);
#elif defined(__APPLE__)
  return malloc_size(handle_);
#else
  // Without a way to measure a block, none is trusted to hold anything.
  return 0;
#endif
}

const unsigned char* LibraryBlock::Lock() const {
  return static_cast<const unsigned char*>(handle_);
}

void LibraryBlock::Unlock() const {}

void LibraryBlock::Free() {
  free(handle_);
  handle_ = nullptr;
}

}  // namespace dusk::platform
