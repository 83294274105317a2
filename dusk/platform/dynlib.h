// Dynamic libraries and the memory blocks they hand out, as the plug-in host
// needs them. Names use "\" as everywhere in the library; each single-byte
// "\" becomes "/" at the system call.
#pragma once

#include <cstddef>
#include <string_view>

namespace dusk::platform {

// Any exported function, before it is cast to its real type.
using LibraryFunction = void (*)();

// A loaded library; unloaded by Unload or by the destructor. Every Load takes
// a reference of its own, so two Library objects for one file are
// independent and the file leaves the process with the last of them.
class Library {
 public:
  Library() = default;
  ~Library() { Unload(); }
  Library(Library&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Library& operator=(Library&& other) noexcept;
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // The library at name, with every symbol bound now; empty when the file
  // is missing or is not a library of this platform.
  static Library Load(std::string_view name);

  bool IsLoaded() const { return handle_ != nullptr; }

  // The exported function of that name, or null when the library exports
  // none (or is not loaded).
  LibraryFunction Find(const char* symbol) const;

  // The export cast to its type F (a function type), or null.
  template <typename F>
  F* Find(const char* symbol) const {
    return reinterpret_cast<F*>(Find(symbol));
  }

  void Unload();

 private:
  explicit Library(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

// Whether the library at name is loaded in this process by anyone; asking
// does not load it.
bool IsLibraryLoaded(std::string_view name);

// A block of memory that a library handed to its caller, who frees it. On
// POSIX it is a malloc block and its handle is its address; on 32-bit Windows
// a local-memory handle. Lock gives the address of the bytes for as long as
// the block is held.
class LibraryBlock {
 public:
  LibraryBlock() = default;
  // Takes over a handle a library returned (null: none).
  explicit LibraryBlock(void* handle) : handle_(handle) {}
  ~LibraryBlock() { Free(); }
  LibraryBlock(const LibraryBlock&) = delete;
  LibraryBlock& operator=(const LibraryBlock&) = delete;

  // Where a library writes a handle that this object then owns; whatever was
  // held before is freed first.
  void** Receive();

  bool IsHeld() const { return handle_ != nullptr; }

  // The bytes the block holds, at least as many as were asked for when it
  // was allocated; 0 when none is held.
  std::size_t Size() const;

  const unsigned char* Lock() const;
  void Unlock() const;

  void Free();

 private:
  void* handle_ = nullptr;
};

}  // namespace dusk::platform
