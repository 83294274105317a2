// Runs the batch tool in a fresh folder of its own, with helpers to write its
// inputs and to build the bytes its outputs must have.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "dusk/batch/batch.h"
#include "tests/support/test_pictures.h"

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
  const int n =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string name(std::size_t(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), name.data(), n, nullptr, nullptr);
  return name;
}
#else
inline std::filesystem::path FromAnsi(const std::string& name) { return name; }
inline std::string ToAnsi(const std::filesystem::path& path) { return path.string(); }
#endif

class BatchToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("dusk_batch_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "work");
  }
  // On Windows a child that has just ended may still hold a handle for a
  // moment (seen under Wine on a loaded machine), so removal is retried
  // briefly before it counts as a failure.
  void TearDown() override {
    std::error_code error;
    for (int attempt = 0; attempt < 50; ++attempt) {
      error.clear();
      std::filesystem::remove_all(dir_, error);
      if (!error) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "cannot remove " << dir_ << ": " << error.message();
  }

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
    std::string command = "cd /d \"" + Work().string() + "\" && \"" + tool + "\" " + args + " >\"" +
                          (dir_ / "stdout").string() + "\" 2>\"" + (dir_ / "stderr").string() +
                          "\"";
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
      if (n == kListFileName || std::find(inputs.begin(), inputs.end(), n) != inputs.end())
        continue;
      files.push_back(n);
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  std::uintmax_t ConsoleBytes() {
    return std::filesystem::file_size(dir_ / "stdout") +
           std::filesystem::file_size(dir_ / "stderr");
  }

  std::filesystem::path dir_;
};

}  // namespace dusk::test_support
