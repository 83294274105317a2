// dusk-pack: makes, lists and unpacks the archives that FileImage::Read looks
// into, and scrambles or restores single files.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pack.h"

namespace {

constexpr const char* kUsage =
    "usage: dusk-pack pack [--extended] FOLDER [ARCHIVE]\n"
    "       dusk-pack list ARCHIVE\n"
    "       dusk-pack extract ARCHIVE [FOLDER]\n"
    "       dusk-pack scramble FILE [OUTPUT]\n"
    "       dusk-pack restore FILE [OUTPUT]\n"
    "\n"
    "pack      packs the files directly inside FOLDER into ARCHIVE (default:\n"
    "          FOLDER.dat beside it, the name under which the library looks for\n"
    "          the folder's files). --extended compresses each member with LZSS\n"
    "          where that makes it smaller.\n"
    "list      prints the form, then size, stored size and name of each member.\n"
    "extract   writes the members into FOLDER (default: ARCHIVE without .dat).\n"
    "scramble  marks FILE's content as scrambled and scrambles it (default\n"
    "          OUTPUT: FILE itself); restore undoes it.\n"
    "\n"
    "Exit status: 0 on success, 1 on failure, 2 on a usage error. On failure\n"
    "no output file is left behind.\n";

int Usage(const std::string& problem) {
  std::cerr << "dusk-pack: " << problem << "\n" << kUsage;
  return 2;
}

int Finish(bool ok, const std::string& error) {
  if (ok) return 0;
  std::cerr << "dusk-pack: " << error << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  for (std::string_view a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    }
  }
  if (args.empty()) return Usage("no command given");
  const std::string_view command = args.front();
  args.erase(args.begin());
  std::string error;
  namespace fs = std::filesystem;
  namespace pack = dusk::pack;

  if (command == "pack") {
    dusk::ArchiveForm form = dusk::ArchiveForm::kPlain;
    if (!args.empty() && (args.front() == "--extended" || args.front() == "-x")) {
      form = dusk::ArchiveForm::kExtended;
      args.erase(args.begin());
    }
    if (args.empty() || args.size() > 2) return Usage("pack takes FOLDER [ARCHIVE]");
    const fs::path folder(args[0]);
    const fs::path archive = args.size() == 2 ? fs::path(args[1]) : pack::ArchiveFor(folder);
    return Finish(pack::PackFolder(folder, archive, form, std::cerr, error), error);
  }
  if (command == "list") {
    if (args.size() != 1) return Usage("list takes ARCHIVE");
    return Finish(pack::ListArchive(fs::path(args[0]), std::cout, error), error);
  }
  if (command == "extract") {
    if (args.empty() || args.size() > 2) return Usage("extract takes ARCHIVE [FOLDER]");
    const fs::path archive(args[0]);
    fs::path folder;
    if (args.size() == 2) {
      folder = fs::path(args[1]);
    } else if (archive.extension() == ".dat") {
      folder = fs::path(archive).replace_extension();
    } else {
      return Usage("give the FOLDER for an archive whose name does not end in .dat");
    }
    return Finish(pack::ExtractArchive(archive, folder, std::cerr, error), error);
  }
  if (command == "scramble" || command == "restore") {
    if (args.empty() || args.size() > 2) return Usage(std::string(command) + " takes FILE [OUTPUT]");
    const fs::path input(args[0]);
    const fs::path output = args.size() == 2 ? fs::path(args[1]) : input;
    const bool ok = command == "scramble" ? pack::ScrambleFile(input, output, error)
                                          : pack::RestoreFile(input, output, error);
    return Finish(ok, error);
  }
  return Usage("unknown command: " + std::string(command));
}
