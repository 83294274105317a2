// Small allocations through the replaced operator new and operator delete
// beside the C library's malloc and free, on one thread and on four.
// Each iteration allocates a batch of blocks and releases them in the order
// they came, as a container that is filled and then cleared does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

namespace {

constexpr int kBatch = 64;

template <typename AllocateFn, typename ReleaseFn>
void Churn(benchmark::State& state, AllocateFn allocate, ReleaseFn release) {
  const auto n = static_cast<std::size_t>(state.range(0));
  void* blocks[kBatch];
  for (auto _ : state) {
    for (void*& p : blocks) p = allocate(n);
    benchmark::DoNotOptimize(blocks);
    for (void* p : blocks) release(p);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_OperatorNew(benchmark::State& state) {
  Churn(
      state, [](std::size_t n) { return ::operator new(n); },
      [](void* p) { ::operator delete(p); });
}

void BM_Malloc(benchmark::State& state) {
  Churn(
      state, [](std::size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
}

// One block at a time: the heap's per-thread cache at its best.
void BM_OperatorNewOne(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    void* p = ::operator new(n);
    benchmark::DoNotOptimize(p);
    ::operator delete(p);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_MallocOne(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    void* p = std::malloc(n);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
  state.SetItemsProcessed(state.iterations());
}

// Every single-threaded run comes first, while the process has one thread,
// as the batch tool has; the "AfterThreads" runs show one thread in a process
// that has started others.
void Sizes(benchmark::internal::Benchmark* b) { b->Arg(8)->Arg(16)->Arg(24)->UseRealTime(); }

BENCHMARK(BM_OperatorNew)->Apply(Sizes);
BENCHMARK(BM_Malloc)->Apply(Sizes);
BENCHMARK(BM_OperatorNewOne)->Apply(Sizes);
BENCHMARK(BM_MallocOne)->Apply(Sizes);
BENCHMARK(BM_OperatorNew)->Apply(Sizes)->Threads(4);
BENCHMARK(BM_Malloc)->Apply(Sizes)->Threads(4);
BENCHMARK(BM_OperatorNewOne)->Apply(Sizes)->Threads(4);
BENCHMARK(BM_MallocOne)->Apply(Sizes)->Threads(4);
BENCHMARK(BM_OperatorNew)->Name("BM_OperatorNew_AfterThreads")->Apply(Sizes);
BENCHMARK(BM_Malloc)->Name("BM_Malloc_AfterThreads")->Apply(Sizes);
BENCHMARK(BM_OperatorNewOne)->Name("BM_OperatorNewOne_AfterThreads")->Apply(Sizes);
BENCHMARK(BM_MallocOne)->Name("BM_MallocOne_AfterThreads")->Apply(Sizes);

}  // namespace
