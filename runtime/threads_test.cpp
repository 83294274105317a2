#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "runtime/runtime.h"

namespace dusk {
namespace {

constexpr int kThreads = 6;

// Each thread keeps many blocks alive, fills each with its own byte and checks
// it before the release; a block handed to two threads at once shows up as a
// foreign byte. More small blocks are alive together than the pool holds, so
// the pool and the heap both serve, and the threads start together so that
// the first small requests race.
template <typename AllocateFn, typename ReleaseFn>
long ChurnInThreads(AllocateFn allocate, ReleaseFn release) {
  constexpr int kLive = 1000;
  constexpr int kRounds = 20;
  constexpr std::size_t kSizes[] = {0, 1, 7, 16, 12, 17, 64, 5, 300, 9, 16};
  struct Live {
    unsigned char* p = nullptr;
    std::size_t n = 0;
  };
  std::atomic<int> ready{0};
  std::atomic<long> wrong{0};
  auto work = [&](int id) {
    const auto mark = static_cast<unsigned char>(0x40 + id);
    std::vector<Live> live(kLive);
    long bad = 0;
    auto check = [&](const Live& slot) {
      for (std::size_t k = 0; k < slot.n; ++k) bad += slot.p[k] != mark;
    };
    ready.fetch_add(1);
    while (ready.load() < kThreads) std::this_thread::yield();
    for (int round = 0; round < kRounds; ++round) {
      for (int i = 0; i < kLive; ++i) {
        Live& slot = live[(i * 7 + round) % kLive];
        check(slot);
        if (slot.p) release(slot.p);
        std::size_t n = kSizes[(i + round + id) % std::size(kSizes)];
        slot = {static_cast<unsigned char*>(allocate(n)), n};
        std::memset(slot.p, mark, n);
      }
    }
    for (Live& slot : live) {
      check(slot);
      release(slot.p);
    }
    wrong += bad;
  };
  std::vector<std::thread> threads;
  for (int id = 0; id < kThreads; ++id) threads.emplace_back(work, id);
  for (std::thread& t : threads) t.join();
  return wrong.load();
}

TEST(AllocatorThreadsTest, FreshAllocatorKeepsEachThreadsBytes) {
  auto allocator = std::make_unique<SmallBlockAllocator>();
  long wrong = ChurnInThreads([&](std::size_t n) { return allocator->Allocate(n); },
                              [&](void* p) { allocator->Release(p); });
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(allocator->FreeCount(), SmallBlockAllocator::kBlockCount);
  allocator->DestroyLock();
}

TEST(AllocatorThreadsTest, GlobalOperatorsKeepEachThreadsBytes) {
  std::int32_t free = ProcessAllocator().FreeCount();
  long wrong = ChurnInThreads([](std::size_t n) { return ::operator new(n); },
                              [](void* p) { ::operator delete(p); });
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(ProcessAllocator().FreeCount(), free);
}

}  // namespace
}  // namespace dusk
