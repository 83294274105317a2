// The subcommands of the dusk command. Each Add function registers one
// subcommand on the application; the parsed command stores the work to run
// in the context.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "dusk/surface/surface_results.h"

namespace dusk::cli {

class Context {
 public:
  explicit Context(std::string program) : program_(std::move(program)) {}

  // A message on stderr behind the program's name.
  std::ostream& Error() const { return std::cerr << program_ << ": "; }
  const std::string& program() const { return program_; }

  // The chosen subcommand's work; returns the exit status.
  std::function<int()> run;

 private:
  std::string program_;
};

// Why a file could not be written: the missing folder it would go into, or
// the failed save's result in words (FileImage::Write's results are among
// them, with the same values).
std::string WriteFailure(std::string_view fileName, SaveResult result);

// The largest --picture-limit: more pixels than any surface may hold (4
// bytes each within 32-bit byte counts), so a larger limit would change nothing.
inline constexpr std::uint64_t kMaxPictureLimit = std::uint64_t{1} << 32;

// --picture-limit N on sub: SetPictureLimit(N) as the option is read; a bad
// value is a usage error.
void AddPictureLimit(CLI::App* sub);

// --plugins DIR (repeatable) on sub, and DUSK_PLUGIN_PATH without it: the
// library's plug-in folders, set as the command line is read; a name that
// is there and is not a folder is a usage error.
void AddPluginFolders(CLI::App* sub);

void AddVariants(CLI::App& app, Context& context);
void AddConvert(CLI::App& app, Context& context);
void AddInfo(CLI::App& app, Context& context);
// pack, list, extract, scramble and restore.
void AddArchiveCommands(CLI::App& app, Context& context);

}  // namespace dusk::cli
