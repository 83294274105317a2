// pack, list, extract, scramble and restore: the archive tool's commands,
// run through tools/pack.h.
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "tools/dusk/cli.h"
#include "tools/dusk/commands.h"
#include "tools/dusk/printable.h"
#include "tools/pack.h"

namespace dusk::cli {
namespace {

namespace fs = std::filesystem;

// The notes of an archive command, each behind the program's name; the
// names of files and members in them are any bytes.
void PrintNotes(const Context& context, const std::string& notes) {
  // Only text that ends in a newline is printed, so "a\nb\n" gives two lines, each behind the
  // program's name, and empty notes give none. Each piece is cut out before Printable sees it, so
  // the newlines that separate notes are never treated as part of a name.
  std::size_t begin = 0;
  for (std::size_t end; (end = notes.find('\n', begin)) != std::string::npos; begin = end + 1) {
    context.Error() << Printable(std::string_view(notes).substr(begin, end - begin)) << "\n";
  }
}

// Turns a command's result into its exit status. The notes come out whether or not the command
// succeeded, and before the error, so the reason for a failure is the last line; error is ignored
// when ok is true.
int Finish(const Context& context, bool ok, const std::string& error,
           const std::ostringstream& notes = {}) {
  PrintNotes(context, notes.str());
  if (ok) return kExitOk;
  context.Error() << Printable(error) << "\n";
  return kExitFailed;
}

// Filled in by the parser. An empty second means the operand was left out, and each command then
// works out its own default.
struct Operands {
  std::string first;
  std::string second;
};

struct Operand {
  const char* name;
  const char* description;
};

// A subcommand of one required and one optional operand.
CLI::App* AddTwoOperands(CLI::App& app, const char* name, const char* description, Operand first,
                         Operand second, Operands& operands) {
  // The options keep references into operands and write there during parsing, so the caller's
  // object has to outlive this call and the parse.
  CLI::App* sub = app.add_subcommand(name, description);
  sub->add_option(first.name, operands.first, first.description)->required()->type_name("");
  sub->add_option(second.name, operands.second, second.description)->type_name("");
  return sub;
}

}  // namespace

// Each subcommand keeps its operands in a shared_ptr captured by its callback, because the parser
// writes to them long after this function has returned. The callback does no work itself: it
// stores a closure in context.run, which is called once parsing has succeeded. context is captured
// by reference and so must outlive app.
void AddArchiveCommands(CLI::App& app, Context& context) {
  auto pack = std::make_shared<Operands>();
  auto extended = std::make_shared<bool>(false);
  CLI::App* sub = AddTwoOperands(app, "pack", "Packs a folder's files into its archive",
                                 {"FOLDER", "The folder whose files are packed"},
                                 {"ARCHIVE", "The archive to write (default: FOLDER.dat)"}, *pack);
  sub->footer(
      "Packs the files directly inside FOLDER into ARCHIVE (default: FOLDER.dat beside it, the "
      "name under which the library looks for the folder's files). Symbolic links are skipped, "
      "never followed.");
  sub->add_flag("-x,--extended", *extended,
                "Compress each member with LZSS where that makes it smaller");
  sub->callback([&context, pack, extended] {
    context.run = [&context, pack, extended] {
      const fs::path folder(pack->first);
      const fs::path archive =
          pack->second.empty() ? pack::ArchiveFor(folder) : fs::path(pack->second);
      std::string error;
      std::ostringstream notes;
      const ArchiveForm form = *extended ? ArchiveForm::kExtended : ArchiveForm::kPlain;
      const bool ok = pack::PackFolder(folder, archive, form, notes, error);
      return Finish(context, ok, error, notes);
    };
  });

  auto list = std::make_shared<std::string>();
  sub = app.add_subcommand("list", "The members of an archive");
  sub->footer("Prints the form, then size, stored size and name of each member.");
  sub->add_option("ARCHIVE", *list, "The archive to list")->required()->type_name("");
  sub->callback([&context, list] {
    context.run = [&context, list] {
      std::string error;
      // Finish takes error by reference, so it sees the text ListArchive puts there: the call that
      // fills it is an argument and is complete before the body of Finish starts.
      return Finish(context, pack::ListArchive(fs::path(*list), std::cout, error), error);
    };
  });

  auto extract = std::make_shared<Operands>();
  sub =
      AddTwoOperands(app, "extract", "Unpacks an archive", {"ARCHIVE", "The archive to unpack"},
                     {"FOLDER", "Where the members go (default: ARCHIVE without .dat)"}, *extract);
  sub->footer(
      "Writes the members into FOLDER (default: ARCHIVE without .dat); nothing is written "
      "unless every member is.");
  sub->callback([&context, extract] {
    context.run = [&context, extract] {
      const fs::path archive(extract->first);
      fs::path folder(extract->second);
      if (folder.empty()) {
        // The default folder is the archive's path without its extension: "x/pack.dat" goes to
        // "x/pack". A name such as "pack" has nothing to drop, and its default folder would be the
        // archive's own path. The comparison is case-sensitive, so "PACK.DAT" needs an explicit
        // FOLDER too.
        if (archive.extension() != ".dat") {
          context.Error() << "give the FOLDER for an archive whose name does not end in .dat\n";
          return kExitUsage;
        }
        folder = fs::path(archive).replace_extension();
      }
      std::string error;
      std::ostringstream notes;
      const bool ok = pack::ExtractArchive(archive, folder, notes, error);
      return Finish(context, ok, error, notes);
    };
  });

  for (const bool scramble : {true, false}) {
    // A fresh object for each turn, so that the two subcommands do not share operands. The lambdas
    // copy scramble, since they run after the loop has ended.
    auto files = std::make_shared<Operands>();
    sub = AddTwoOperands(app, scramble ? "scramble" : "restore",
                         scramble ? "Scrambles a file's content (OUTPUT: FILE itself by default)"
                                  : "Restores a scrambled file (OUTPUT: FILE itself by default)",
                         {"FILE", "The file to read"},
                         {"OUTPUT", "The file to write (default: FILE itself)"}, *files);
    sub->callback([&context, files, scramble] {
      context.run = [&context, files, scramble] {
        const fs::path input(files->first);
        // Without OUTPUT, both paths are the same and the file is replaced by its own result.
        const fs::path output = files->second.empty() ? input : fs::path(files->second);
        std::string error;
        const bool ok = scramble ? pack::ScrambleFile(input, output, error)
                                 : pack::RestoreFile(input, output, error);
        return Finish(context, ok, error);
      };
    });
  }
}

}  // namespace dusk::cli
