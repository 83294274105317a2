// dusk variants: plans every name before anything is written, then runs the
// engine over the names to write and reports in list order.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>

#include "dusk/batch/batch.h"
#include "dusk/file/file.h"
#include "dusk/platform/file.h"
#include "dusk/platform/machine.h"
#include "dusk/platform/terminal.h"
#include "dusk/surface/surface.h"
#include "tools/dusk/cli.h"
#include "tools/dusk/collisions.h"
#include "tools/dusk/console.h"
#include "tools/dusk/output_names.h"
#include "tools/dusk/printable.h"
#include "tools/dusk/progress.h"
#include "tools/dusk/shard.h"
#include "tools/dusk/sheet_run.h"
#include "tools/dusk/variants.h"

namespace dusk::cli {
namespace {

namespace fs = std::filesystem;

// What becomes of a name, decided before the run.
enum class Plan : std::uint8_t { kRun, kOtherShard, kVariant, kNoFile, kUnreachable };

struct Failure {
  std::size_t index;  // in the names given
  BatchItem item;     // its name cleared: valid during the report only
};

std::string Count(std::size_t count, const char* what) {
  return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

class VariantsRun {
 public:
  VariantsRun(const Context& context, const VariantsArgs& args, const NameStore& names,
              const Shard& shard, std::uint32_t jobs, const BatchRecipe& recipe);

  int Run();

 private:
  std::string StemOfName(std::size_t index) const {
    return OutputStem(names_[index], layout_).value_or(std::string());
  }
  void MakePlan(const Shard& shard);
  bool RefuseCollisions() const;
  bool Next(std::string& name);
  bool Kept(const std::string& stem) const;
  void OnDone(const BatchItem& item);
  std::string Reason(std::size_t index, const BatchItem& item) const;
  bool Report(double seconds) const;
  SheetNames ForSheet() const;
  SheetRequest ForSheetRequest() const;
  bool WriteSheetOfRun() const;

  const Context& context_;
  const VariantsArgs& args_;
  const NameStore& names_;
  const OutputLayout layout_;
  const std::string currentFolder_;
  const std::uint32_t jobs_;
  std::vector<Plan> plan_;
  std::size_t toRun_ = 0;
  BatchOptions options_;

  // Next runs under the engine's lock and OnDone under its report lock: this
  // one guards what both touch.
  std::mutex mutex_;
  std::size_t next_ = 0;
  std::vector<std::size_t> handed_;  // the engine's index: the name's index
  std::vector<Failure> failures_;
  std::size_t done_ = 0;
  std::size_t kept_ = 0;
  bool interrupted_ = false;
  std::string lastFolder_;
  std::optional<Progress> progress_;
  std::optional<SheetLayout> sheet_;
};

VariantsRun::VariantsRun(const Context& context, const VariantsArgs& args, const NameStore& names,
                         const Shard& shard, std::uint32_t jobs, const BatchRecipe& recipe)
    : context_(context),
      args_(args),
      names_(names),
      layout_{args.output, args.keepFolders},
      currentFolder_(GetCurrentFolder()),
      jobs_(jobs) {
  options_.page = OutputCodePage();
  options_.recipe = recipe;
  MakePlan(shard);
  progress_.emplace(std::cerr, toRun_, !args.quiet && platform::StandardErrorIsTerminal());
}

void VariantsRun::MakePlan(const Shard& shard) {
  plan_.resize(names_.size());
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const std::string_view name = names_[i];
    const std::optional<std::string> stem = StemBelowFolder(name, layout_);
    if (!InShard(shard, stem ? ShardKey(*stem) : name)) {
      plan_[i] = Plan::kOtherShard;
    } else if (!stem) {
      plan_[i] = Plan::kNoFile;
    } else if (IsVariantName(name, options_.recipe.variants)) {
      plan_[i] = Plan::kVariant;
    } else if (!EngineName(name, currentFolder_)) {
      plan_[i] = Plan::kUnreachable;
    } else {
      plan_[i] = Plan::kRun;
      ++toRun_;
    }
  }
}

// Two inputs writing one output would leave only the later one's files:
// such a run writes nothing.
bool VariantsRun::RefuseCollisions() const {
  const std::vector<Collision> collisions = FindCollisions(
      names_.size(), [&](std::size_t i) { return plan_[i] == Plan::kRun; },
      [&](std::size_t i) { return CollisionKey(StemOfName(i)); },
      [&](std::size_t i) { return CollisionKey(names_[i]); });
  const std::string& suffix = options_.recipe.variants[0].suffix;
  for (const Collision& c : collisions) {
    context_.Error() << Printable(names_[c.first]) << " and " << Printable(names_[c.second])
                     << " would write the same files (" << Printable(StemOfName(c.second) + suffix)
                     << " and the others)\n";
  }
  if (!collisions.empty()) context_.Error() << "nothing written: give each output one input\n";
  return !collisions.empty();
}

// Whether --no-clobber keeps the name's outputs: any of them is there.
bool VariantsRun::Kept(const std::string& stem) const {
  if (!args_.noClobber) return false;
  for (const RecipeVariant& variant : options_.recipe.variants) {
    std::error_code error;
    const std::string file = stem + variant.suffix;
    if (fs::exists(fs::path(platform::SystemName(file)), error)) return true;
  }
  return false;
}

// The engine's source of names. The engine takes a name's outputs as
// outputPrefix followed by its stem when it takes the name, under its lock:
// each name is handed out spelt with an empty stem (EngineName) and its whole
// output stem as the prefix.
bool VariantsRun::Next(std::string& name) {
  std::lock_guard lock(mutex_);
  while (next_ < names_.size()) {
    if (InterruptWatch::Requested()) {
      interrupted_ = true;
      return false;
    }
    const std::size_t i = next_++;
    if (plan_[i] != Plan::kRun) continue;
    std::string stem = StemOfName(i);
    if (Kept(stem)) {
      ++kept_;
      if (args_.verbose) {
        progress_->Note(context_.program() + ": " + Printable(names_[i]) +
                        ": kept (its outputs exist)\n");
      }
      progress_->Done(++done_);
      continue;
    }
    if (args_.keepFolders) {
      const fs::path folder = fs::path(platform::SystemName(stem)).parent_path();
      std::error_code error;
      if (folder != lastFolder_) fs::create_directories(folder, error);
      lastFolder_ = folder.string();
    }
    options_.outputPrefix = std::move(stem);
    name = *EngineName(names_[i], currentFolder_);
    handed_.push_back(i);
    return true;
  }
  return false;
}

void VariantsRun::OnDone(const BatchItem& item) {
  std::lock_guard lock(mutex_);
  const std::size_t index = handed_[item.index];
  const bool failed = item.loadResult != 0 ||
                      static_cast<WriteResult>(item.saveResult) != WriteResult::kWritten ||
                      item.noMemory || item.nameTooLong;
  if (failed) {
    failures_.push_back({index, item});
    failures_.back().item.name = {};
  }
  if (args_.verbose) {
    progress_->Note(context_.program() + ": " + Printable(names_[index]) +
                    (failed ? ": failed\n" : ": written\n"));
  }
  progress_->Done(++done_);
}

std::string VariantsRun::Reason(std::size_t index, const BatchItem& item) const {
  if (item.nameTooLong) return "name too long";
  if (item.noMemory) return "no memory";
  const std::string name(names_[index]);
  std::string reason;
  if (item.loadResult != 0) {
    const LoadFailure failure = ProbePicture(name).failure;
    reason = failure == LoadFailure::kNone ? "could not be loaded" : LoadFailureName(failure);
    if (!args_.blackForFailures) return reason + " (nothing written)";
    if (static_cast<WriteResult>(item.saveResult) == WriteResult::kWritten) {
      return reason + " (variants written black)";
    }
    reason += "; ";
  }
  const std::string output = StemOfName(index) + options_.recipe.variants[0].suffix;
  // A write result is the save result of the same value.
  return reason + Printable(WriteFailure(output, static_cast<SaveResult>(item.saveResult)));
}

// Every skipped and failed name in list order, then the counts; whether a
// name failed.
bool VariantsRun::Report(double seconds) const {
  std::vector<Failure> failures = failures_;
  std::sort(failures.begin(), failures.end(),
            [](const Failure& a, const Failure& b) { return a.index < b.index; });
  auto failure = failures.begin();
  std::size_t failed = failures.size();
  std::size_t skipped = 0;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const std::string name = Printable(names_[i]);
    if (plan_[i] == Plan::kVariant) {
      ++skipped;
      if (!args_.quiet) context_.Error() << name << ": skipped: a variant this command writes\n";
    } else if (plan_[i] == Plan::kNoFile) {
      ++failed;
      context_.Error() << name << ": names a folder, not a picture\n";
    } else if (plan_[i] == Plan::kUnreachable) {
      ++failed;
      context_.Error() << name << ": not reachable from the current folder (another drive)\n";
    }
    for (; failure != failures.end() && failure->index == i; ++failure) {
      context_.Error() << name << ": " << Reason(i, failure->item) << "\n";
    }
  }
  if (interrupted_) {
    context_.Error() << "interrupted: " << done_ << " of " << Count(toRun_, "picture") << " done\n";
  } else if (!args_.quiet) {
    std::string line = Count(toRun_, "picture") + ", " + std::to_string(failed) + " failed";
    if (skipped != 0) line += ", " + std::to_string(skipped) + " skipped";
    if (kept_ != 0) line += ", " + std::to_string(kept_) + " kept";
    char time[32];
    std::snprintf(time, sizeof time, ", %.2f s", seconds);
    context_.Error() << line << time << "\n";
  }
  return failed != 0;
}

int VariantsRun::Run() {
  if (RefuseCollisions()) return kExitFailed;
  if (!args_.sheet.empty()) {
    sheet_ = PlanSheet(context_, ForSheetRequest(), ForSheet(), options_.recipe);
    if (!sheet_) return kExitFailed;
  }
  if (!args_.output.empty()) {
    std::error_code error;
    fs::create_directories(platform::SystemName(args_.output), error);
    if (error) {
      context_.Error() << Printable(args_.output)
                       << ": cannot create the folder: " << error.message() << "\n";
      return kExitFailed;
    }
  }
  if (sheet_ && !CanPutFileAt(args_.sheet)) {
    context_.Error() << "--sheet " << args_.sheet << ": cannot be written there; nothing written\n";
    return kExitFailed;
  }
  options_.workers = static_cast<std::uint32_t>(std::clamp<std::size_t>(toRun_, 1, jobs_));
  options_.writeFailures = args_.blackForFailures;
  options_.onItemDone = [this](const BatchItem& item) { OnDone(item); };
  platform::KeepFreedMemoryForReuse();
  const std::size_t unreported =
      RunBatchSource([this](std::string& name) { return Next(name); }, options_);
  progress_->Clear();
  const bool failed = Report(progress_->Seconds());
  if (unreported != 0) {
    context_.Error() << Count(unreported, "name") << " ended unreported: no memory to keep "
                     << (unreported == 1 ? "its" : "their") << " result\n";
  }
  if (interrupted_) {
    if (sheet_) context_.Error() << Printable(args_.sheet) << ": no contact sheet written\n";
    return kExitInterrupted;
  }
  const bool sheetFailed = sheet_ && !WriteSheetOfRun();
  return failed || sheetFailed || unreported != 0 ? kExitFailed : kExitOk;
}

// The names as the sheet sees them: a row for each of the shard's names that
// is not an output of the command; files for every name that has a stem.
SheetNames VariantsRun::ForSheet() const {
  SheetNames names;
  names.count = names_.size();
  names.hasRow = [this](std::size_t i) {
    return plan_[i] != Plan::kOtherShard && plan_[i] != Plan::kVariant;
  };
  names.hasFiles = [this](std::size_t i) {
    return (plan_[i] == Plan::kRun || plan_[i] == Plan::kOtherShard) &&
           OutputStem(names_[i], layout_).has_value();
  };
  names.input = [this](std::size_t i) { return names_[i]; };
  names.stem = [this](std::size_t i) { return StemOfName(i); };
  return names;
}

SheetRequest VariantsRun::ForSheetRequest() const {
  const bool fromList = args_.names.empty();
  return {args_.sheet, *ParseSheetHeight(args_.sheetHeight), args_.output,
          fromList && args_.list.empty() ? kListFileName : args_.list, args_.quiet};
}

// Every name that was written or kept has its row drawn.
bool VariantsRun::WriteSheetOfRun() const {
  std::vector<bool> failed(names_.size());
  for (const Failure& failure : failures_) failed[failure.index] = true;
  return WriteSheet(
      context_, ForSheetRequest(), *sheet_, ForSheet(),
      [&](std::size_t i) { return plan_[i] == Plan::kRun && !failed[i]; }, options_.recipe);
}

}  // namespace

int WriteVariants(const Context& context, const VariantsArgs& args, const NameStore& names,
                  const Shard& shard, std::uint32_t jobs, const BatchRecipe& recipe) {
  return VariantsRun(context, args, names, shard, jobs, recipe).Run();
}

}  // namespace dusk::cli
