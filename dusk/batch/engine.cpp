// The worker pool: names are taken in list order, each waits for the earlier
// names it must follow, and the pictures being loaded share the budget. A
// name that may have failed for memory the others held is done again alone,
// so that the outputs are those of a one-by-one run.
#include <algorithm>
#include <condition_variable>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "dusk/batch/batch.h"
#include "dusk/batch/memory_budget.h"
#include "dusk/batch/ordering.h"
#include "dusk/batch/picture_cost.h"
#include "dusk/batch/recipe_pass.h"
#include "dusk/file/file.h"
#include "dusk/platform/machine.h"

namespace dusk {
namespace {

struct Task {
  std::size_t index = 0;
  std::string name;
  std::vector<std::string> outputs;  // none for a name too long to process
};

// What the general pass holds while it writes, a pixel of the canvas: the
// canvas, its tinted copy, and a PNG's rows and file.
constexpr std::uint64_t kGeneralBytesPerPixel = 4 + 4 + 3 + 3;

// A worker's buffers for either path.
struct Passes {
  VariantPass fused;
  RecipePass general;

  void Release() {
    fused.Release();
    general.Release();
  }
};

// The recipe with its variants filled in.
BatchRecipe Resolved(const BatchOptions& options) {
  BatchRecipe recipe = options.recipe;
  if (recipe.variants.empty()) recipe.variants = DefaultVariants(options.page, recipe.format);
  return recipe;
}

// A save that may have failed for lack of memory: the bitmap writer's
// buffer that could not be had is a failed write.
bool MayBeMemory(SaveResult result) {
  return result == SaveResult::kNoMemory || result == SaveResult::kWriteFailed;
}

// What Take gives a worker.
enum class Taken {
  kNone,      // no name is left
  kReady,     // a name whose earlier names it must follow are done
  kNoMemory,  // a name that could not be ordered among the others
};

class Engine {
 public:
  Engine(const NameSource& names, const BatchOptions& options)
      : names_(names),
        options_(options),
        recipe_(Resolved(options)),
        fused_(IsFusedRecipe(recipe_)),
        budget_(options.memoryBudget != 0 ? options.memoryBudget : DefaultMemoryBudget()) {}

  // The names that could not be reported.
  std::size_t Run(std::uint32_t workers);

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

  // Holds a place among the names processed at once; Alone waits until it
  // holds the only one. Alone is asked for by a name that failed in a way
  // lack of memory may cause, and is served before new names start.
  class Shared {
   public:
    explicit Shared(Engine& engine);
    ~Shared();
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

   private:
    Engine& engine_;
  };
  // Alone also frees the buffers of the other workers, which are idle then,
  // so that the name has the memory a one-worker run would give it.
  class Alone {
   public:
    Alone(Engine& engine, const Passes& own);
    ~Alone();
    Alone(const Alone&) = delete;
    Alone& operator=(const Alone&) = delete;

   private:
    Engine& engine_;
  };

  void Work();
  Taken Take(Task& task);
  bool Order(Task& task, std::unique_lock<std::mutex>& lock);
  void Done(std::size_t index);
  BatchItem ProcessInTurn(const Task& task, Passes& passes);
  // Whether workers besides this one hold memory: other names being
  // processed, or the buffers of idle workers.
  bool OtherWorkers();
  // mayRetry is asked after a failure that lack of memory may have caused;
  // true ends the name there, writing nothing, to be done again.
  BatchItem Process(const Task& task, Passes& passes, const std::function<bool()>& mayRetry);
  std::int32_t Write(const std::string& output, const RecipeVariant& variant, Passes& passes);
  std::unique_ptr<BudgetShare> Load(const std::string& name, Passes& passes, BatchItem& item,
                                    bool& mayBeMemory);
  void Place(const Surface& source, Size size, BudgetShare& share, Passes& passes);
  void Report(const BatchItem& item);

  const NameSource& names_;
  const BatchOptions& options_;
  const BatchRecipe recipe_;
  const bool fused_;
  MemoryBudget budget_;

  std::mutex mutex_;  // guards what follows, and the reading of names_
  std::condition_variable finished_;
  std::map<std::size_t, ordering::NameKeys> inFlight_;
  std::size_t next_ = 0;
  bool exhausted_ = false;

  std::mutex sharedMutex_;  // guards what follows
  std::condition_variable sharedChanged_;
  std::uint32_t processing_ = 0;
  std::uint32_t aloneWaiting_ = 0;
  bool alone_ = false;
  std::vector<std::unique_ptr<Passes>> passes_;  // every worker's, kept to the end

  std::mutex reportMutex_;  // guards what follows
  std::size_t unreported_ = 0;
};

Engine::Shared::Shared(Engine& engine) : engine_(engine) {
  std::unique_lock lock(engine_.sharedMutex_);
  engine_.sharedChanged_.wait(lock, [&] { return !engine_.alone_ && engine_.aloneWaiting_ == 0; });
  ++engine_.processing_;
}

Engine::Shared::~Shared() {
  {
    std::lock_guard lock(engine_.sharedMutex_);
    --engine_.processing_;
  }
  engine_.sharedChanged_.notify_all();
}

Engine::Alone::Alone(Engine& engine, const Passes& own) : engine_(engine) {
  std::unique_lock lock(engine_.sharedMutex_);
  ++engine_.aloneWaiting_;
  engine_.sharedChanged_.wait(lock, [&] { return !engine_.alone_ && engine_.processing_ == 0; });
  --engine_.aloneWaiting_;
  engine_.alone_ = true;
  for (const std::unique_ptr<Passes>& passes : engine_.passes_) {
    if (passes.get() != &own) passes->Release();
  }
}

Engine::Alone::~Alone() {
  {
    std::lock_guard lock(engine_.sharedMutex_);
    engine_.alone_ = false;
  }
  engine_.sharedChanged_.notify_all();
}

std::size_t Engine::Run(std::uint32_t workers) {
  std::vector<std::thread> threads;
  try {
    threads.reserve(workers);
    for (std::uint32_t i = 1; i < workers; ++i) threads.emplace_back([this] { Work(); });
  } catch (...) {
    // Fewer threads than asked for: those that started, and this one, do the work.
  }
  Work();
  for (std::thread& t : threads) t.join();
  return unreported_;
}

// A worker without its buffers takes no name; every name taken ends reported,
// or counted as unreported.
void Engine::Work() {
  Passes* passes = nullptr;
  try {
    auto made = std::make_unique<Passes>();
    const std::lock_guard lock(sharedMutex_);
    passes_.push_back(std::move(made));
    passes = passes_.back().get();
  } catch (const std::bad_alloc&) {
    return;
  }
  Task task;
  for (Taken taken; (taken = Take(task)) != Taken::kNone;) {
    BatchItem item;
    if (taken == Taken::kReady) {
      Turn turn(*this, task.index);
      item = ProcessInTurn(task, *passes);
    } else {
      item.index = task.index;
      item.loadResult = 1;
      item.noMemory = true;
    }
    item.name = task.name;
    Report(item);
  }
}

// Takes the next name and returns once every earlier name it must follow
// is done. Names are taken in order, so every earlier name is either done or
// in inFlight_. A source that throws ends the run: the name it was to give
// is lost, and counted so.
Taken Engine::Take(Task& task) {
  std::unique_lock lock(mutex_);
  if (exhausted_) return Taken::kNone;
  try {
    if (!names_(task.name)) {
      exhausted_ = true;
      return Taken::kNone;
    }
  } catch (...) {
    exhausted_ = true;
    std::lock_guard count(reportMutex_);
    ++unreported_;
    return Taken::kNone;
  }
  task.index = next_++;
  try {
    return Order(task, lock) ? Taken::kReady : Taken::kNoMemory;
  } catch (const std::bad_alloc&) {
    return Taken::kNoMemory;
  }
}

// Puts the task among the names in flight and waits for those it must
// follow; false when it is not in flight (no memory to order it), so that
// nothing waits for it.
bool Engine::Order(Task& task, std::unique_lock<std::mutex>& lock) {
  std::string input;
  task.outputs.clear();
  if (!IsNameTooLong(task.name)) {
    input = task.name;
    const std::string stem = options_.outputPrefix + std::string(StemOf(task.name));
    for (const RecipeVariant& variant : recipe_.variants) {
      task.outputs.push_back(stem + variant.suffix);
    }
  }
  ordering::NameKeys keys = ordering::KeysOf(input, task.outputs);
  std::vector<std::size_t> before;
  for (const auto& [index, earlier] : inFlight_) {
    if (ordering::MustFollow(keys, earlier)) before.push_back(index);
  }
  if (!inFlight_.emplace(task.index, std::move(keys)).second) return false;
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

bool Engine::OtherWorkers() {
  std::lock_guard lock(sharedMutex_);
  return passes_.size() > 1;
}

// A name that may have failed for lack of memory the other workers held is
// done again alone: only what fails alone is reported so.
BatchItem Engine::ProcessInTurn(const Task& task, Passes& passes) {
  bool retry = false;
  BatchItem item;
  {
    const Shared shared(*this);
    item = Process(task, passes, [&] { return retry = OtherWorkers(); });
  }
  if (!retry) return item;
  const Alone alone(*this, passes);
  return Process(task, passes, [] { return false; });
}

BatchItem Engine::Process(const Task& task, Passes& passes, const std::function<bool()>& mayRetry) {
  BatchItem item;
  item.index = task.index;
  if (IsNameTooLong(task.name)) {
    item.nameTooLong = true;
    item.loadResult = 1;
    item.saveResult = static_cast<std::int32_t>(WriteResult::kCannotCreate);
    return item;
  }
  try {
    bool mayBeMemory = false;
    std::unique_ptr<BudgetShare> share = Load(task.name, passes, item, mayBeMemory);
    if (fused_) share.reset();
    if (item.loadResult != 0 && mayBeMemory && mayRetry()) return item;
    if (item.loadResult != 0 && !options_.writeFailures) return item;
    for (std::size_t i = 0; i < recipe_.variants.size(); ++i) {
      const std::int32_t result = Write(task.outputs[i], recipe_.variants[i], passes);
      if (MayBeMemory(static_cast<SaveResult>(result)) && mayRetry()) return item;
      if (result != 0 && item.saveResult == 0) item.saveResult = result;
    }
  } catch (const std::bad_alloc&) {
    item.noMemory = true;
    mayRetry();
  }
  return item;
}

// Loads the part of the picture the canvas shows within its share of the
// budget and keeps only what the variants are made of: the gray levels of the
// fused pass, or the canvas surface of the general one. The file is read
// once: its bytes are counted with what its load will hold, the region (and
// the decoder's state) when its kind is read by region and the picture goes
// at the top-left corner of a canvas of fixed size, else the whole picture
// (where a centred or fitted picture lands depends on its size). The file's
// bytes and the picture's memory are gone before the files are written; the
// share returned covers the general pass's canvas while they are.
// mayBeMemory tells whether a failed load may have failed for lack of
// memory: the file was read, or its block could not be had, and its picture
// then did not load (a damaged one is among them; the load cannot tell).
std::unique_ptr<BudgetShare> Engine::Load(const std::string& name, Passes& passes, BatchItem& item,
                                          bool& mayBeMemory) {
  FileImage file;
  // An unreadable file leaves the image empty; the load refuses it.
  const auto read = static_cast<ReadResult>(file.Read(name));
  mayBeMemory = read == ReadResult::kRead || read == ReadResult::kNoMemory;
  std::string extension = GetExtension(name);
  ToLowerCase(extension);
  const bool kbi = extension == "kbi";
  const DeclaredSize declared = DeclaredPictureSize(file.GetContent(), file.GetContentSize(), kbi);
  const std::uint64_t whole = file.GetContentSize() + PictureCost(declared, kbi);
  const bool byRegion = !recipe_.fit && recipe_.place == Placement::kTopLeft;
  const DeclaredSize shown{std::uint32_t(recipe_.canvas.width),
                           std::uint32_t(recipe_.canvas.height)};
  const std::uint64_t cost =
      byRegion && ReadsByRegion(file) ? file.GetContentSize() + RegionCost(declared, shown) : whole;
  auto share = std::make_unique<BudgetShare>(budget_, cost);
  Surface source;
  constexpr std::int32_t kAll = std::numeric_limits<std::int32_t>::max();
  const Rect region =
      byRegion ? Rect{0, 0, recipe_.canvas.width, recipe_.canvas.height} : Rect{0, 0, kAll, kAll};
  // A picture of a kind read by region that asks to be read whole after
  // all (a progressive JPEG, an interlaced PNG) holds it whole.
  item.loadResult = source.LoadRegion(file, region, nullptr, [&] { share->AtLeast(whole); });
  file.Release();
  std::int32_t width = 0;
  std::int32_t height = 0;
  source.GetSize(width, height);
  width = std::max(width, 0);
  height = std::max(height, 0);
  // A picture whose size only its plug-in knew holds its surface at least.
  share->AtLeast(PictureCost({std::uint32_t(width), std::uint32_t(height)}, true));
  Place(source, {width, height}, *share, passes);
  return share;
}

// Puts the loaded picture (of size, 0 x 0 when it did not load) on the canvas
// of the pass the recipe takes; the general pass's canvas counts in the share.
void Engine::Place(const Surface& source, Size size, BudgetShare& share, Passes& passes) {
  const auto [canvas, at] = PlaceOnCanvas(recipe_, size);
  if (fused_) {
    passes.fused.SetPicture(source, at.x, at.y);
  } else {
    share.Add(kGeneralBytesPerPixel * std::uint64_t(canvas.width) * std::uint64_t(canvas.height));
    passes.general.SetPicture(source, canvas, at.x, at.y);
  }
}

std::int32_t Engine::Write(const std::string& output, const RecipeVariant& variant,
                           Passes& passes) {
  if (fused_) return passes.fused.Write(output, variant.tint);
  return passes.general.Write(output, variant, recipe_);
}

void Engine::Report(const BatchItem& item) {
  if (!options_.onItemDone) return;
  std::lock_guard lock(reportMutex_);
  try {
    options_.onItemDone(item);
  } catch (...) {
    ++unreported_;
  }
}

}  // namespace

std::uint32_t AvailableProcessors() { return platform::AffinityProcessorCount(); }

std::uint64_t DefaultMemoryBudget() {
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  const std::uint64_t quarter = platform::PhysicalMemoryBytes() / 4;
  return quarter != 0 ? std::min(kGiB, quarter) : kGiB;
}

std::size_t RunBatchSource(const NameSource& names, const BatchOptions& options) {
  return Engine(names, options).Run(options.workers != 0 ? options.workers : AvailableProcessors());
}

std::size_t RunBatchNames(std::span<const std::string> names, const BatchOptions& options) {
  std::size_t next = 0;
  NameSource source = [&](std::string& name) {
    if (next == names.size()) return false;
    name = names[next++];
    return true;
  };
  BatchOptions capped = options;
  const std::uint32_t workers = options.workers != 0 ? options.workers : AvailableProcessors();
  capped.workers = static_cast<std::uint32_t>(std::clamp<std::size_t>(names.size(), 1, workers));
  return RunBatchSource(source, capped);
}

void RunBatch() {
  NameList list;
  if (!list.Open(kListFileName)) return;
  BatchOptions options;
  options.page = OutputCodePage();
  // The batch tool reports nothing, a name it could not report included.
  static_cast<void>(RunBatchSource([&](std::string& name) { return list.Next(name); }, options));
}

}  // namespace dusk
