// Scratch folders and whole-file helpers for tests that touch real files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace dusk::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A fresh folder under the temporary directory, removed with the object.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view tag) {
    // The random number keeps folders with the same tag apart: tag "png" might give
    // dusk-png-123456.
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("dusk-" + std::string(tag) + "-" + std::to_string(random()));
    // Clears leftovers if the name was already taken, so the folder starts empty; a missing path
    // is no error here.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the test program.
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same folder when destroyed, while the other object still used it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteWholeFile(const std::filesystem::path& path, const Bytes& bytes) {
  // An ofstream creates the file but not its missing parent folders.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators keep whitespace bytes; a file that cannot be opened reads as empty.
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace dusk::testing
