// The dusk command line: subcommands, their options and exit statuses.
#pragma once

#include <span>

namespace dusk::cli {

enum class Program {
  kDusk,      // every subcommand
  kDuskPack,  // dusk-pack: the archive subcommands only, under its own name
};

// Exit statuses of every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Parses args (args[0] is the program's name) and runs the subcommand, then
// closes standard output: what could not be written there makes the run
// fail (status 1 where it would have been 0), with a message.
int Run(Program program, std::span<char*> args);

}  // namespace dusk::cli
