// Runs the batch tool in a fresh folder of its own, with helpers to write its
// inputs and to build the bytes its outputs must have.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "batch/batch.h"

namespace dusk::test_support {

// The tool's names are bytes of the ANSI code page; on Windows the file
// system's are UTF-16, and the standard library reads narrow paths as UTF-8.
#ifdef _WIN32
inline std::filesystem::path FromAnsi(const std::string& name) {
  const int n = MultiByteToWideChar(CP_ACP, 0, name.data(), int(name.size()), nullptr, 0);
  std::wstring wide(std::size_t(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, name.data(), int(name.size()), wide.data(), n);
  return wide;
}
inline std::string ToAnsi(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr,
                                    nullptr);
  std::string name(std::size_t(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), name.data(), n, nullptr, nullptr);
  return name;
}
#else
inline std::filesystem::path FromAnsi(const std::string& name) { return name; }
inline std::string ToAnsi(const std::filesystem::path& path) { return path.string(); }
#endif

struct Picture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, top row first

  std::uint32_t At(std::int32_t x, std::int32_t y) const { return pixels[std::size_t(y) * width + x]; }
};

inline void PutLe16(std::string& s, std::uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
inline void PutLe32(std::string& s, std::uint32_t v) {
  PutLe16(s, v & 0xFFFF);
  PutLe16(s, v >> 16);
}

// A 24-bit bottom-up bitmap file with the 54-byte header, rows padded to 4.
inline std::string Bmp24(const Picture& p) {
  std::uint32_t stride = (std::uint32_t(p.width) * 3 + 3) & ~3u;
  std::string s = "BM";
  PutLe32(s, 54 + stride * p.height);
  PutLe32(s, 0);
  PutLe32(s, 54);
  PutLe32(s, 40);
  PutLe32(s, p.width);
  PutLe32(s, p.height);
  PutLe16(s, 1);
  PutLe16(s, 24);
  PutLe32(s, 0);
  PutLe32(s, 0);
  PutLe32(s, 3780);
  PutLe32(s, 3780);
  PutLe32(s, 0);
  PutLe32(s, 0);
  for (std::int32_t y = p.height - 1; y >= 0; --y) {
    for (std::int32_t x = 0; x < p.width; ++x) {
      std::uint32_t c = p.At(x, y);
      s += char(c & 0xFF);
      s += char((c >> 8) & 0xFF);
      s += char((c >> 16) & 0xFF);
    }
    s.append(stride - std::uint32_t(p.width) * 3, '\0');
  }
  return s;
}

// What one output file holds for a source picture: the picture on a black
// 640 x 480 canvas, turned to gray (R + G + B) / 3 and scaled per channel by
// multiplier / 256, written as a 24-bit bitmap file.
inline std::string ExpectedVariant(const Picture& source, std::uint32_t red, std::uint32_t green,
                                   std::uint32_t blue) {
  Picture canvas{640, 480, std::vector<std::uint32_t>(640 * 480, 0)};
  for (std::int32_t y = 0; y < std::min(source.height, 480); ++y) {
    for (std::int32_t x = 0; x < std::min(source.width, 640); ++x) {
      std::uint32_t c = source.At(x, y);
      std::uint32_t g = (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
      canvas.pixels[std::size_t(y) * 640 + x] =
          ((red * g) >> 8) << 16 | ((green * g) >> 8) << 8 | ((blue * g) >> 8);
    }
  }
  return Bmp24(canvas);
}

// Day, evening and night, in order.
inline std::vector<std::string> ExpectedVariants(const Picture& source) {
  return {ExpectedVariant(source, 221, 255, 204), ExpectedVariant(source, 255, 204, 85),
          ExpectedVariant(source, 102, 102, 204)};
}

// A picture whose pixels differ from each other, with alpha bytes set.
inline Picture Pattern(std::int32_t width, std::int32_t height, std::uint32_t seed = 1) {
  Picture p{width, height, {}};
  std::uint32_t v = seed;
  for (std::int32_t i = 0; i < width * height; ++i) {
    v = v * 1664525u + 1013904223u;
    p.pixels.push_back(v);
  }
  return p;
}

inline Picture WithoutAlpha(Picture p) {
  for (std::uint32_t& c : p.pixels) c &= 0x00FFFFFF;
  return p;
}

class BatchToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("dusk_batch_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "work");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The folder the tool runs in.
  std::filesystem::path Work() const { return dir_ / "work"; }

  void WriteFile(const std::filesystem::path& relative, const std::string& bytes) {
    std::filesystem::path path = Work() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  void WriteList(const std::string& content) { WriteFile(kListFileName, content); }

  std::string ReadFile(const std::string& name) {
    std::ifstream in(Work() / FromAnsi(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // Runs the tool with the given environment prefix (POSIX only); returns its
  // exit status.
  int Run(const std::string& environment = "", const std::string& args = "") {
#ifdef _WIN32
    // cmd.exe; "cd /d" may change the drive, so the tool's name is made absolute first.
    (void)environment;
    static const std::string tool = std::filesystem::absolute(DUSK_BATCH_TOOL).string();
    std::string command = "cd /d \"" + Work().string() + "\" && \"" + tool + "\" " + args +
                          " >\"" + (dir_ / "stdout").string() + "\" 2>\"" +
                          (dir_ / "stderr").string() + "\"";
#else
    std::string command = "cd '" + Work().string() + "' && " + environment + " '" +
                          DUSK_BATCH_TOOL "' " + args + " >'" + (dir_ / "stdout").string() +
                          "' 2>'" + (dir_ / "stderr").string() + "'";
#endif
    return std::system(command.c_str());
  }

  // Files the tool wrote: everything in its folder that the test did not put there.
  std::vector<std::string> Outputs(const std::vector<std::string>& inputs = {}) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(Work())) {
      std::string n = ToAnsi(e.path().filename());
      if (n == kListFileName || std::find(inputs.begin(), inputs.end(), n) != inputs.end()) continue;
      files.push_back(n);
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  std::uintmax_t ConsoleBytes() {
    return std::filesystem::file_size(dir_ / "stdout") + std::filesystem::file_size(dir_ / "stderr");
  }

  std::filesystem::path dir_;
};

}  // namespace dusk::test_support
