/*
 * Builds the command line for either program name, runs the chosen subcommand and turns the
 * outcome into an exit status. While the line is parsed, the subcommand's callback only leaves its
 * work in the context; RunCommand calls that work after the whole line has been accepted, so a
 * usage error stops the run before the work starts. The status then passes through
 * CloseStandardOutput, which has to come last because nothing can be printed on standard output
 * after it.
 */
#include "tools/dusk/cli.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "dusk/version.h"
#include "tools/dusk/commands.h"
#include "tools/dusk/printable.h"

namespace dusk::cli {
namespace {

constexpr const char* kExitStatuses = "Exit status: 0 success, 1 failure, 2 usage error.";

bool IsSubcommand(const CLI::App& app, const std::string& word) {
  // With a filter argument, even an empty one, CLI11 returns the registered subcommands; without
  // it, only those already parsed.
  for (const CLI::App* sub : app.get_subcommands({})) {
    if (sub->check_name(word)) return true;
  }
  return false;
}

// What was printed must have reached standard output whole: a report cut
// short by a full disk or a closed pipe is a failure, told on stderr.
int CloseStandardOutput(const Context& context, int status) {
  // Cleared so that a stale value is not reported as the reason; if the failure came earlier,
  // errno may still be 0 and the general wording is used.
  errno = 0;
  std::cout.flush();
  const bool failedBefore = std::ferror(stdout) != 0 || !std::cout;
  const bool failedNow = std::fclose(stdout) != 0;
  if (!failedBefore && !failedNow) return status;
  context.Error() << "standard output: "
                  << (errno != 0 ? std::strerror(errno) : "could not be written") << "\n";
  return status == kExitOk ? kExitFailed : status;
}

int RunCommand(Program program, std::span<char*> args, Context& context) {
  const std::string& name = context.program();
  CLI::App app(program == Program::kDusk
                   ? "dusk: the batch variants and the picture and archive tools"
                   : "dusk-pack: makes, lists and unpacks archives (an alias of the dusk "
                     "command's archive subcommands)",
               name);
  app.get_formatter()->label("Usage", "usage");
  app.set_version_flag("--version", std::string(name) + " " + std::string(Version()),
                       "Print the library version and exit");
  app.require_subcommand(1);
  if (program == Program::kDusk) {
    AddVariants(app, context);
    AddConvert(app, context);
    AddInfo(app, context);
  }
  AddArchiveCommands(app, context);
  for (CLI::App* sub : app.get_subcommands({})) {
    const std::string footer = sub->get_footer();
    sub->footer(footer.empty() ? kExitStatuses : footer + "\n\n" + kExitStatuses);
  }
  // After the subcommands, which would take it as their own footer.
  app.footer(std::string(kExitStatuses) + " 'SUBCOMMAND --help' tells more.");

  // An empty first word counts as unknown, since its first character is the terminating zero.
  // Words starting with '-' are left to the parser.
  if (args.size() >= 2 && args[1][0] != '-' && !IsSubcommand(app, args[1])) {
    context.Error() << "unknown command: " << Printable(args[1]) << "\n";
    std::cerr << "Run '" << name << " --help' for the commands.\n";
    return kExitUsage;
  }
  // The help and version exceptions derive from ParseError, so they must be caught before it, or
  // --help would end as a usage error.
  try {
    app.parse(static_cast<int>(args.size()), args.data());
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    context.Error() << Printable(e.what()) << "\n";
    std::cerr << "Run '" << name << " --help' or '" << name << " SUBCOMMAND --help' for usage.\n";
    return kExitUsage;
  }
  try {
    return context.run ? context.run() : kExitUsage;
  } catch (const std::bad_alloc&) {
    context.Error() << "no memory\n";
    return kExitFailed;
  }
}

}  // namespace

int Run(Program program, std::span<char*> args) {
  Context context(program == Program::kDusk ? "dusk" : "dusk-pack");
  return CloseStandardOutput(context, RunCommand(program, args, context));
}

}  // namespace dusk::cli
