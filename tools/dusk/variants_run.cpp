// dusk variants: looks at every name before anything is written, then runs
// the engine over the names to write, read again from the list as the
// engine takes them, and reports in list order.
#include <algorithm>
#include <cstdio>
#include <deque>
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
#include "tools/dusk/ordered_report.h"
#include "tools/dusk/output_names.h"
#include "tools/dusk/printable.h"
#include "tools/dusk/progress.h"
#include "tools/dusk/run_names.h"
#include "tools/dusk/shard.h"
#include "tools/dusk/sheet_run.h"
#include "tools/dusk/variants.h"

namespace dusk::cli {
namespace {

namespace fs = std::filesystem;

// What becomes of a name, decided from the name alone.
enum class Plan : std::uint8_t { kRun, kOtherShard, kVariant, kNoFile, kUnreachable };

// A name the engine holds.
struct Handed {
  std::uint64_t ticket;  // in the report
  std::size_t index;     // in the run's names
  std::string name;
  bool done = false;
};

std::string Count(std::size_t count, const char* what) {
  return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

class VariantsRun {
 public:
  VariantsRun(const Context& context, const VariantsArgs& args, RunNames& names, const Shard& shard,
              std::uint32_t jobs, const BatchRecipe& recipe);

  int Run();

 private:
  std::string StemOfName(std::string_view name) const {
    return OutputStem(name, layout_).value_or(std::string());
  }
  Plan PlanOf(std::string_view name) const;
  bool Pass(const std::function<void(std::size_t, const std::string&)>& visit);
  bool Survey();
  bool RefuseCollisions();
  int Refused() const;
  bool Next(std::string& name);
  void SayPlan(Plan plan, const std::string& name, std::size_t index);
  bool Kept(const std::string& stem) const;
  void OnDone(const BatchItem& item);
  std::string Reason(const std::string& name, const BatchItem& item) const;
  bool Summary(double seconds);
  int Finish(std::size_t unreported);
  SheetNames ForSheet();
  SheetRequest ForSheetRequest() const;
  bool WriteSheetOfRun();

  const Context& context_;
  const VariantsArgs& args_;
  RunNames& names_;
  const Shard shard_;
  const OutputLayout layout_;
  const std::string currentFolder_;
  const std::uint32_t jobs_;
  std::size_t count_ = 0;  // the names of the run
  std::size_t toRun_ = 0;
  BatchOptions options_;
  CollisionFinder collisions_;
  bool surveyed_ = false;
  bool started_ = false;            // the run has begun writing
  bool interruptedBefore_ = false;  // Ctrl-C before anything was written

  // Next runs under the engine's lock and OnDone under its report lock: this
  // one guards what both touch.
  std::mutex mutex_;
  std::size_t next_ = 0;  // the names read in the run
  std::deque<Handed> handed_;
  std::size_t handedBase_ = 0;  // the engine's index of handed_.front()
  std::vector<bool> failedAt_;  // with a sheet: the names that failed
  std::size_t done_ = 0;
  std::size_t failed_ = 0;
  std::size_t skipped_ = 0;
  std::size_t kept_ = 0;
  bool interrupted_ = false;
  bool readFailed_ = false;
  std::string lastFolder_;
  std::optional<Progress> progress_;
  std::optional<OrderedReport> report_;
  std::optional<SheetLayout> sheet_;
};

VariantsRun::VariantsRun(const Context& context, const VariantsArgs& args, RunNames& names,
                         const Shard& shard, std::uint32_t jobs, const BatchRecipe& recipe)
    : context_(context),
      args_(args),
      names_(names),
      shard_(shard),
      layout_{args.output, args.keepFolders},
      currentFolder_(GetCurrentFolder()),
      jobs_(jobs) {
  options_.page = OutputCodePage();
  options_.recipe = recipe;
}

Plan VariantsRun::PlanOf(std::string_view name) const {
  const std::optional<std::string> stem = StemBelowFolder(name, layout_);
  if (!InShard(shard_, stem ? ShardKey(*stem) : name)) return Plan::kOtherShard;
  if (!stem) return Plan::kNoFile;
  if (IsVariantName(name, options_.recipe.variants)) return Plan::kVariant;
  if (!EngineName(name, currentFolder_)) return Plan::kUnreachable;
  return Plan::kRun;
}

// One pass over the names outside the run (before it, and the contact
// sheet's after it), stopped by Ctrl-C; false, with the message said, when
// they could not all be read as the first pass read them.
bool VariantsRun::Pass(const std::function<void(std::size_t, const std::string&)>& visit) {
  std::string name;
  const bool first = !surveyed_;
  if (names_.Rewind()) {
    for (std::size_t i = 0; names_.Next(name); ++i) {
      if (InterruptWatch::Requested()) break;
      visit(i, name);
    }
  }
  if (InterruptWatch::Requested()) {
    interruptedBefore_ = true;
    return false;
  }
  // After the run (the contact sheet's pass) the outputs are there.
  const char* outcome = started_ ? "" : "; nothing written";
  if (names_.Failed()) {
    if (first) {
      names_.SayUnreadable(context_);
    } else {
      context_.Error() << names_.Source() << ": cannot read the list again" << outcome << "\n";
    }
    return false;
  }
  if (names_.Changed()) {
    context_.Error() << names_.Source() << ": changed while it was read" << outcome
                     << ": give a list that stays as it is during the run\n";
    return false;
  }
  return true;
}

// The first pass: what becomes of each name, and each output's hash.
bool VariantsRun::Survey() {
  const bool read = Pass([&](std::size_t, const std::string& name) {
    if (PlanOf(name) != Plan::kRun) return;
    ++toRun_;
    collisions_.Count(CollisionKey(StemOfName(name)));
  });
  count_ = names_.Read();
  surveyed_ = true;
  return read;
}

// Two inputs writing one output would leave only the later one's files:
// such a run writes nothing. True when the run is refused.
bool VariantsRun::RefuseCollisions() {
  if (!collisions_.NeedsSecondPass()) return false;
  const bool read = Pass([&](std::size_t, const std::string& name) {
    if (PlanOf(name) == Plan::kRun) {
      collisions_.Check(name, CollisionKey(StemOfName(name)), CollisionKey(name));
    }
  });
  if (!read) return true;
  const std::string& suffix = options_.recipe.variants[0].suffix;
  for (const Collision& c : collisions_.Found()) {
    context_.Error() << Printable(c.first) << " and " << Printable(c.second)
                     << " would write the same files (" << Printable(StemOfName(c.second) + suffix)
                     << " and the others)\n";
  }
  if (collisions_.Found().empty()) return false;
  context_.Error() << "nothing written: give each output one input\n";
  return true;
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

// What a name the engine is not given says, in its place in the list; a
// name that fails so has a gray row on the sheet.
void VariantsRun::SayPlan(Plan plan, const std::string& name, std::size_t index) {
  const bool fails = plan == Plan::kNoFile || plan == Plan::kUnreachable;
  if (fails && index < failedAt_.size()) failedAt_[index] = true;
  const std::string head = context_.program() + ": " + Printable(name);
  if (plan == Plan::kVariant) {
    ++skipped_;
    if (!args_.quiet) report_->Say(head + ": skipped: a variant this command writes\n");
  } else if (plan == Plan::kNoFile) {
    ++failed_;
    report_->Say(head + ": names a folder, not a picture\n");
  } else if (plan == Plan::kUnreachable) {
    ++failed_;
    report_->Say(head + ": not reachable from the current folder (another drive)\n");
  }
}

// The engine's source of names. The engine takes a name's outputs as
// outputPrefix followed by its stem when it takes the name, under its lock:
// each name is handed out spelt with an empty stem (EngineName) and its whole
// output stem as the prefix.
bool VariantsRun::Next(std::string& name) {
  std::lock_guard lock(mutex_);
  std::string given;
  while (true) {
    if (InterruptWatch::Requested()) {
      interrupted_ = true;
      return false;
    }
    if (!names_.Next(given)) {
      readFailed_ = names_.Failed();
      return false;
    }
    const std::size_t index = next_++;
    const Plan plan = PlanOf(given);
    if (plan != Plan::kRun) {
      SayPlan(plan, given, index);
      continue;
    }
    std::string stem = StemOfName(given);
    if (Kept(stem)) {
      ++kept_;
      if (args_.verbose) {
        progress_->Note(context_.program() + ": " + Printable(given) +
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
    name = *EngineName(given, currentFolder_);
    handed_.push_back({report_->Open(), index, std::move(given)});
    return true;
  }
}

// The name's entries are let go before anything that may throw (no memory
// for its lines), so that a report that cannot be made holds back no later
// name's.
void VariantsRun::OnDone(const BatchItem& item) {
  std::lock_guard lock(mutex_);
  Handed& handed = handed_[item.index - handedBase_];
  handed.done = true;
  const std::uint64_t ticket = handed.ticket;
  const std::size_t index = handed.index;
  const std::string name = std::move(handed.name);
  for (; !handed_.empty() && handed_.front().done; ++handedBase_) handed_.pop_front();
  const bool failed = item.loadResult != 0 ||
                      static_cast<WriteResult>(item.saveResult) != WriteResult::kWritten ||
                      item.noMemory || item.nameTooLong;
  if (failed) {
    ++failed_;
    if (index < failedAt_.size()) failedAt_[index] = true;
  }
  progress_->Done(++done_);
  std::string lines;
  try {
    if (failed)
      lines = context_.program() + ": " + Printable(name) + ": " + Reason(name, item) + "\n";
    if (args_.verbose) {
      progress_->Note(context_.program() + ": " + Printable(name) +
                      (failed ? ": failed\n" : ": written\n"));
    }
  } catch (...) {
    report_->Close(ticket, {});
    throw;
  }
  report_->Close(ticket, std::move(lines));
}

std::string VariantsRun::Reason(const std::string& name, const BatchItem& item) const {
  if (item.nameTooLong) return "name too long";
  if (item.noMemory) return "no memory";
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
  const std::string output = StemOfName(name) + options_.recipe.variants[0].suffix;
  // A write result is the save result of the same value.
  return reason + Printable(WriteFailure(output, static_cast<SaveResult>(item.saveResult)));
}

// The counts, or why the run stopped early; whether the run failed.
bool VariantsRun::Summary(double seconds) {
  const std::string done = std::to_string(done_) + " of " + Count(toRun_, "picture") + " done";
  if (interrupted_) {
    context_.Error() << "interrupted: " << done << "\n";
  } else if (readFailed_) {
    context_.Error() << names_.Source() << ": cannot read the list again after "
                     << Count(next_, "name") << ": " << done << "\n";
  } else if (!args_.quiet) {
    std::string line = Count(toRun_, "picture") + ", " + std::to_string(failed_) + " failed";
    if (skipped_ != 0) line += ", " + std::to_string(skipped_) + " skipped";
    if (kept_ != 0) line += ", " + std::to_string(kept_) + " kept";
    char time[32];
    std::snprintf(time, sizeof time, ", %.2f s", seconds);
    context_.Error() << line << time << "\n";
  }
  if (!interrupted_ && !readFailed_ && names_.Changed()) {
    context_.Error() << names_.Source()
                     << ": changed during the run: its names differ from those looked at "
                        "before it\n";
  }
  return failed_ != 0 || readFailed_ || names_.Changed();
}

// The exit status of a run refused before anything was written.
int VariantsRun::Refused() const {
  if (!interruptedBefore_) return kExitFailed;
  context_.Error() << "interrupted while reading the names: nothing written\n";
  return kExitInterrupted;
}

int VariantsRun::Run() {
  if (!Survey() || RefuseCollisions()) return Refused();
  if (!args_.sheet.empty()) {
    sheet_ = PlanSheet(context_, ForSheetRequest(), ForSheet(), options_.recipe);
    if (!sheet_) return Refused();
    failedAt_.assign(count_, false);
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
  progress_.emplace(std::cerr, toRun_, !args_.quiet && platform::StandardErrorIsTerminal());
  report_.emplace([this](std::string_view lines) { progress_->Note(lines); });
  options_.workers = static_cast<std::uint32_t>(std::clamp<std::size_t>(toRun_, 1, jobs_));
  options_.writeFailures = args_.blackForFailures;
  options_.onItemDone = [this](const BatchItem& item) { OnDone(item); };
  platform::KeepFreedMemoryForReuse();
  started_ = true;
  names_.Rewind();
  const std::size_t unreported =
      RunBatchSource([this](std::string& name) { return Next(name); }, options_);
  // After Ctrl-C the names not read are still named when they would never
  // have been written.
  for (std::string name; interrupted_ && names_.Next(name);) {
    SayPlan(PlanOf(name), name, next_++);
  }
  return Finish(unreported);
}

// The lines held, the summary and the sheet; the exit status.
int VariantsRun::Finish(std::size_t unreported) {
  report_->Flush();
  progress_->Clear();
  const bool failed = Summary(progress_->Seconds());
  if (unreported != 0) {
    context_.Error() << Count(unreported, "name") << " ended unreported: no memory to keep "
                     << (unreported == 1 ? "its" : "their") << " result\n";
  }
  if (interrupted_ || readFailed_ || names_.Changed()) {
    if (sheet_) context_.Error() << Printable(args_.sheet) << ": no contact sheet written\n";
    return interrupted_ ? kExitInterrupted : kExitFailed;
  }
  const bool sheetFailed = sheet_ && !WriteSheetOfRun();
  return failed || sheetFailed || unreported != 0 ? kExitFailed : kExitOk;
}

// The names as the sheet sees them: a row for each of the shard's names that
// is not an output of the command; files for every name that has a stem.
SheetNames VariantsRun::ForSheet() {
  return [this](const std::function<void(const SheetName&)>& visit) {
    return Pass([&](std::size_t i, const std::string& name) {
      const Plan plan = PlanOf(name);
      SheetName sheetName;
      sheetName.index = i;
      sheetName.input = name;
      sheetName.hasRow = plan != Plan::kOtherShard && plan != Plan::kVariant;
      sheetName.hasFiles = (plan == Plan::kRun || plan == Plan::kOtherShard) &&
                           OutputStem(name, layout_).has_value();
      if (sheetName.hasRow || sheetName.hasFiles) sheetName.stem = StemOfName(name);
      visit(sheetName);
    });
  };
}

SheetRequest VariantsRun::ForSheetRequest() const {
  const bool fromList = args_.names.empty();
  return {args_.sheet, *ParseSheetHeight(args_.sheetHeight), args_.output,
          fromList && args_.list.empty() ? kListFileName : args_.list, args_.quiet};
}

// Every name that was written or kept has its row drawn; the others of the
// shard failed.
bool VariantsRun::WriteSheetOfRun() {
  return WriteSheet(
      context_, ForSheetRequest(), *sheet_, ForSheet(),
      [&](std::size_t i) { return i < failedAt_.size() && !failedAt_[i]; }, options_.recipe);
}

}  // namespace

int WriteVariants(const Context& context, const VariantsArgs& args, RunNames& names,
                  const Shard& shard, std::uint32_t jobs, const BatchRecipe& recipe) {
  return VariantsRun(context, args, names, shard, jobs, recipe).Run();
}

}  // namespace dusk::cli
