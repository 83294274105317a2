// dusk variants: the batch job for people, on one machine or many.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dusk/batch/batch.h"
#include "dusk/platform/codepage.h"
#include "dusk/platform/file.h"
#include "dusk/platform/machine.h"
#include "dusk/platform/terminal.h"
#include "dusk/surface/surface.h"
#include "tools/dusk/cli.h"
#include "tools/dusk/commands.h"
#include "tools/dusk/progress.h"
#include "tools/dusk/shard.h"

namespace dusk::cli {
namespace {

struct VariantsArgs {
  std::vector<std::string> names;
  std::string list;
  std::string output;
  std::uint32_t jobs = 0;
  std::string shard;
  bool quiet = false;
};

struct Failure {
  std::size_t index;
  BatchItem item;
};

bool ReadList(const std::string& file, std::vector<std::string>& names) {
  NameList list;
  if (!list.Open(file)) return false;
  std::string name;
  while (list.Next(name)) names.push_back(name);
  return true;
}

std::string Reason(const std::string& name, const std::string& prefix, const BatchItem& item,
                   platform::CodePage page) {
  if (item.nameTooLong) return "name too long";
  if (item.noMemory) return "no memory";
  std::string reason;
  if (item.loadResult != 0) {
    const LoadFailure failure = ProbePicture(name).failure;
    reason = failure == LoadFailure::kNone ? "could not be loaded" : LoadFailureName(failure);
    if (static_cast<WriteResult>(item.saveResult) == WriteResult::kWritten) {
      return reason + " (variants written black)";
    }
    reason += "; ";
  }
  const std::string output =
      prefix + std::string(StemOf(name)) + std::string(SuffixFor(kVariants[0], page));
  // A write result is the save result of the same value.
  return reason + WriteFailure(output, static_cast<SaveResult>(item.saveResult));
}

int RunVariants(const Context& context, VariantsArgs args) {
  std::optional<Shard> shard = Shard{};
  if (!args.shard.empty()) shard = ParseShard(args.shard);
  if (!shard) {
    context.Error() << "--shard takes K/N with 0 <= K < N, not " << args.shard << "\n";
    return kExitUsage;
  }
  if (!args.names.empty() && !args.list.empty()) {
    context.Error() << "give names or --list, not both\n";
    return kExitUsage;
  }
  std::vector<std::string> names = std::move(args.names);
  if (names.empty()) {
    const std::string list = args.list.empty() ? kListFileName : args.list;
    if (!ReadList(list, names)) {
      context.Error() << list << ": cannot read the list (give names or --list FILE)\n";
      return kExitFailed;
    }
  }
  std::vector<std::string> mine;
  for (std::string& name : names) {
    if (InShard(*shard, StemOf(name))) mine.push_back(std::move(name));
  }

  BatchOptions options;
  if (!args.output.empty()) {
    std::error_code error;
    std::filesystem::create_directories(platform::SystemName(args.output), error);
    if (error) {
      context.Error() << args.output << ": cannot create the folder: " << error.message() << "\n";
      return kExitFailed;
    }
    const char last = args.output.back();
    options.outputPrefix = args.output + (last == '/' || last == '\\' ? "" : "/");
  }
  options.workers = args.jobs;
  options.page = OutputCodePage();

  Progress progress(std::cerr, mine.size(), !args.quiet && platform::StandardErrorIsTerminal());
  std::vector<Failure> failures;
  std::size_t done = 0;
  options.onItemDone = [&](const BatchItem& item) {
    ++done;
    const bool written = static_cast<WriteResult>(item.saveResult) == WriteResult::kWritten;
    if (item.loadResult != 0 || !written || item.noMemory || item.nameTooLong) {
      failures.push_back({item.index, item});
      failures.back().item.name = {};  // valid during the report only
    }
    progress.Done(done);
  };
  platform::KeepFreedMemoryForReuse();
  RunBatchNames(mine, options);
  progress.Clear();

  std::sort(failures.begin(), failures.end(),
            [](const Failure& a, const Failure& b) { return a.index < b.index; });
  for (const Failure& f : failures) {
    const std::string& name = mine[f.index];
    context.Error() << name << ": " << Reason(name, options.outputPrefix, f.item, options.page)
                    << "\n";
  }
  if (!args.quiet) {
    char line[96];
    std::snprintf(line, sizeof line, "%zu pictures, %zu failed, %.2f s", mine.size(),
                  failures.size(), progress.Seconds());
    context.Error() << line << "\n";
  }
  return failures.empty() ? kExitOk : kExitFailed;
}

}  // namespace

void AddVariants(CLI::App& app, Context& context) {
  auto args = std::make_shared<VariantsArgs>();
  CLI::App* sub = app.add_subcommand("variants", "The day, evening and night variants of pictures");
  sub->footer(
      "Writes NAME_昼.bmp, NAME_夕.bmp and NAME_夜.bmp for every picture, the same files as "
      "dusk-batch. Names come from the operands or from the list (default back.lst). A picture "
      "that does not load is named with the reason and still gives black files; the exit status "
      "is then 1.");
  sub->add_option("NAME", args->names, "Picture names, instead of a list")->type_name("");
  sub->add_option("--list", args->list, "The list of names (default: back.lst)")->type_name("FILE");
  sub->add_option("-o,--output", args->output,
                  "Write the outputs under DIR (created when missing) instead of here")
      ->type_name("DIR");
  sub->add_option("-j,--jobs", args->jobs, "Workers (default: the processors this process may use)")
      ->type_name("N")
      ->check(CLI::PositiveNumber);
  sub->add_option("--shard", args->shard,
                  "Process only shard K of N (K from 0): names split by their output stem, so "
                  "N machines can share one list and one output folder")
      ->type_name("K/N");
  sub->add_flag("-q,--quiet", args->quiet, "No progress line and no summary; failures still");
  sub->callback(
      [&context, args] { context.run = [&context, args] { return RunVariants(context, *args); }; });
}

}  // namespace dusk::cli
