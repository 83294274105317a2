// Test helpers for the plug-in kind: one scratch folder per test process,
// current for the whole process, with the test plug-ins installed under its
// spi/, and the files the plug-ins read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "dusk/file/file.h"

namespace dusk::testing {

class PluginFolder {
 public:
  // The folder of this process. Plug-in names resolve against the current
  // folder as it was first seen, so it is made once and stays current.
  static const PluginFolder& Get() {
    static const PluginFolder folder;
    return folder;
  }

  const std::filesystem::path& path() const { return path_; }

  std::filesystem::path Write(const std::string& name,
                              const std::vector<std::uint8_t>& bytes) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return file;
  }

  PluginFolder(const PluginFolder&) = delete;
  PluginFolder& operator=(const PluginFolder&) = delete;

 private:
  PluginFolder() : before_(std::filesystem::current_path()) {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("dusk-plugins-" + std::to_string(random()));
    std::filesystem::create_directories(path_ / "spi");
    Install(DUSK_PPM_PLUGIN, "ifppm.spi");
    Install(DUSK_PPM_PLUGIN, "ifPNM.spi");
    Install(DUSK_PPM_PLUGIN_WITHOUT_GET_PICTURE, "ifnoexp.spi");
    Install(DUSK_LIAR_PLUGIN, "ifliar.spi");
    std::ofstream(path_ / "spi" / "ifbad.spi") << "not a library";
    std::filesystem::current_path(path_);
    static_cast<void>(GetCurrentFolder());  // the cached current folder is the new one
  }
  ~PluginFolder() {
    std::error_code ignored;
    std::filesystem::current_path(before_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }

  void Install(const char* built, const char* name) const {
    std::filesystem::copy_file(built, path_ / "spi" / name);
  }

  std::filesystem::path before_;
  std::filesystem::path path_;
};

// A binary PPM of width x height pixels (rgb: 3 bytes each, as many as
// given) padded by a comment in its header to exactly size bytes.
inline std::vector<std::uint8_t> PpmFile(std::int32_t width, std::int32_t height,
                                         const std::vector<std::uint8_t>& rgb, std::size_t size) {
  const std::string dims = std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  const std::size_t fixed = 3 + 2 + dims.size() + rgb.size();  // "P6\n", "#" and its "\n"
  std::string text = "P6\n#" + std::string(size - fixed, 'c') + "\n" + dims;
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  bytes.insert(bytes.end(), rgb.begin(), rgb.end());
  return bytes;
}

}  // namespace dusk::testing
