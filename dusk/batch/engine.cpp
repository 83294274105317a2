// The worker pool: names are taken in list order, each waits for the earlier
// names it must follow, and the pictures being loaded share the budget.
#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "dusk/batch/batch.h"
#include "dusk/batch/memory_budget.h"
#include "dusk/batch/ordering.h"
#include "dusk/batch/picture_cost.h"
#include "dusk/file/file.h"
#include "dusk/platform/machine.h"

namespace dusk {
namespace {

struct Task {
  std::size_t index = 0;
  std::string name;
  std::array<std::string, 3> outputs;  // empty for a name too long to process
};

class Engine {
 public:
  Engine(const NameSource& names, const BatchOptions& options)
      : names_(names),
        options_(options),
        budget_(options.memoryBudget != 0 ? options.memoryBudget : DefaultMemoryBudget()) {}

  void Run(std::uint32_t workers);

 private:
  // Gives the index back when the name is done, waking the names behind it.
  class Turn {
   public:
    Turn(Engine& engine, std::size_t index) : engine_(engine), index_(index) {}
    ~Turn() { engine_.Done(index_); }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

   private:
    Engine& engine_;
    std::size_t index_;
  };

  void Work();
  bool Take(Task& task);
  void Done(std::size_t index);
  BatchItem Process(const Task& task, VariantPass& pass);
  void Load(const std::string& name, VariantPass& pass, BatchItem& item);
  void Report(const BatchItem& item);

  const NameSource& names_;
  const BatchOptions& options_;
  MemoryBudget budget_;

  std::mutex mutex_;  // guards what follows, and the reading of names_
  std::condition_variable finished_;
  std::map<std::size_t, ordering::NameKeys> inFlight_;
  std::size_t next_ = 0;
  bool exhausted_ = false;

  std::mutex reportMutex_;
};

void Engine::Run(std::uint32_t workers) {
  std::vector<std::thread> threads;
  try {
    for (std::uint32_t i = 1; i < workers; ++i) threads.emplace_back([this] { Work(); });
  } catch (...) {
    // Fewer threads than asked for: those that started, and this one, do the work.
  }
  Work();
  for (std::thread& t : threads) t.join();
}

void Engine::Work() {
  try {
    VariantPass pass;
    Task task;
    while (Take(task)) {
      BatchItem item;
      {
        Turn turn(*this, task.index);
        item = Process(task, pass);
      }
      item.name = task.name;
      Report(item);
    }
  } catch (...) {
    // Only bookkeeping without memory gets here; the other workers go on.
  }
}

// Takes the next name and returns once every earlier name it must follow
// is done. Names are taken in order, so every earlier name is either done or
// in inFlight_.
bool Engine::Take(Task& task) {
  std::unique_lock lock(mutex_);
  if (exhausted_) return false;
  if (!names_(task.name)) {
    exhausted_ = true;
    return false;
  }
  task.index = next_++;
  std::string input;
  if (IsNameTooLong(task.name)) {
    task.outputs = {};
  } else {
    input = task.name;
    const std::string stem = options_.outputPrefix + std::string(StemOf(task.name));
    for (std::size_t i = 0; i < kVariants.size(); ++i) {
      task.outputs[i] = stem + std::string(SuffixFor(kVariants[i], options_.page));
    }
  }
  ordering::NameKeys keys = ordering::KeysOf(input, task.outputs);
  std::vector<std::size_t> before;
  for (const auto& [index, earlier] : inFlight_) {
    if (ordering::MustFollow(keys, earlier)) before.push_back(index);
  }
  inFlight_.emplace(task.index, std::move(keys));
  finished_.wait(lock, [&] {
    return std::none_of(before.begin(), before.end(),
                        [&](std::size_t index) { return inFlight_.count(index) != 0; });
  });
  return true;
}

void Engine::Done(std::size_t index) {
  {
    std::lock_guard lock(mutex_);
    inFlight_.erase(index);
  }
  finished_.notify_all();
}

BatchItem Engine::Process(const Task& task, VariantPass& pass) {
  BatchItem item;
  item.index = task.index;
  if (IsNameTooLong(task.name)) {
    item.nameTooLong = true;
    item.loadResult = 1;
    item.saveResult = static_cast<std::int32_t>(WriteResult::kCannotCreate);
    return item;
  }
  try {
    Load(task.name, pass, item);
    if (item.loadResult != 0 && !options_.writeFailures) return item;
    for (std::size_t i = 0; i < kVariants.size(); ++i) {
      const std::int32_t result = pass.Write(task.outputs[i], kVariants[i].tint);
      if (static_cast<WriteResult>(result) != WriteResult::kWritten && item.saveResult == 0) {
        item.saveResult = result;
      }
    }
  } catch (const std::bad_alloc&) {
    item.noMemory = true;
  }
  return item;
}

// Loads the part of the picture the canvas shows within its share of the
// budget and keeps only its gray levels; the file's bytes and the picture's
// memory are gone before the files are written. The file is read once: its
// bytes are counted with what its load will hold, the region (and the
// decoder's state) when its kind is read by region, else the whole picture.
void Engine::Load(const std::string& name, VariantPass& pass, BatchItem& item) {
  FileImage file;
  file.Read(name);  // an unreadable file leaves the image empty; the load refuses it
  std::string extension = GetExtension(name);
  ToLowerCase(extension);
  const bool kbi = extension == "kbi";
  const DeclaredSize declared = DeclaredPictureSize(file.GetContent(), file.GetContentSize(), kbi);
  const std::uint64_t whole = file.GetContentSize() + PictureCost(declared, kbi);
  const std::uint64_t cost =
      ReadsByRegion(file)
          ? file.GetContentSize() +
                RegionCost(declared, {std::uint32_t{kCanvasWidth}, std::uint32_t{kCanvasHeight}})
          : whole;
  BudgetShare share(budget_, cost);
  Surface source;
  const Rect canvas{0, 0, kCanvasWidth, kCanvasHeight};
  // A picture of a kind read by region that asks to be read whole after
  // all (a progressive JPEG, an interlaced PNG) holds it whole.
  item.loadResult = source.LoadRegion(file, canvas, nullptr, [&] { share.AtLeast(whole); });
  file.Release();
  std::int32_t width = 0;
  std::int32_t height = 0;
  source.GetSize(width, height);
  // A picture whose size only its plug-in knew holds its surface at least.
  share.AtLeast(
      PictureCost({std::uint32_t(std::max(width, 0)), std::uint32_t(std::max(height, 0))}, true));
  pass.SetPicture(source);
}

void Engine::Report(const BatchItem& item) {
  if (!options_.onItemDone) return;
  std::lock_guard lock(reportMutex_);
  options_.onItemDone(item);
}

}  // namespace

std::uint32_t AvailableProcessors() { return platform::AffinityProcessorCount(); }

std::uint64_t DefaultMemoryBudget() {
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  const std::uint64_t quarter = platform::PhysicalMemoryBytes() / 4;
  return quarter != 0 ? std::min(kGiB, quarter) : kGiB;
}

void RunBatchSource(const NameSource& names, const BatchOptions& options) {
  Engine(names, options).Run(options.workers != 0 ? options.workers : AvailableProcessors());
}

void RunBatchNames(std::span<const std::string> names, const BatchOptions& options) {
  std::size_t next = 0;
  NameSource source = [&](std::string& name) {
    if (next == names.size()) return false;
    name = names[next++];
    return true;
  };
  BatchOptions capped = options;
  const std::uint32_t workers = options.workers != 0 ? options.workers : AvailableProcessors();
  capped.workers = static_cast<std::uint32_t>(std::clamp<std::size_t>(names.size(), 1, workers));
  RunBatchSource(source, capped);
}

void RunBatch() {
  NameList list;
  if (!list.Open(kListFileName)) return;
  BatchOptions options;
  options.page = OutputCodePage();
  RunBatchSource([&](std::string& name) { return list.Next(name); }, options);
}

}  // namespace dusk
