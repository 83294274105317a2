#include "dusk/batch/memory_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

namespace dusk {
namespace {

// Workers holding random shares for a moment: the shares in flight never
// exceed the budget, except one share larger than it, which is then alone.
TEST(MemoryBudgetTest, SharesInFlightStayWithinTheBudget) {
  constexpr std::uint64_t kTotal = 100;
  MemoryBudget budget(kTotal);
  std::atomic<std::uint64_t> held{0};
  std::atomic<int> holders{0};
  std::atomic<bool> exceeded{false};
  std::atomic<int> aloneLarge{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(t);
      for (int i = 0; i < 200; ++i) {
        const std::uint64_t bytes = i % 50 == 7 ? 250 : random() % 60 + 1;
        BudgetShare share(budget, bytes);
        const std::uint64_t now = held += bytes;
        const int others = holders++;
        if (bytes > kTotal) {
          if (others == 0 && now == bytes) ++aloneLarge;
        } else if (now > kTotal) {
          exceeded = true;
        }
        std::this_thread::yield();
        --holders;
        held -= bytes;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_FALSE(exceeded);
  EXPECT_EQ(aloneLarge, 8 * 4);  // each large share ran with nothing else in flight
  EXPECT_EQ(budget.InFlight(), 0u);
}

// A small share that would fit does not pass a larger one that came first.
TEST(MemoryBudgetTest, WaitersAreServedInTurn) {
  MemoryBudget budget(10);
  budget.Acquire(6);
  std::atomic<bool> smallIn{false};
  std::uint64_t seenBySmall = 0;
  std::thread large([&] { budget.Acquire(8); });
  while (budget.Waiting() != 1) std::this_thread::yield();
  std::thread small([&] {
    budget.Acquire(2);
    seenBySmall = budget.InFlight();  // the large share is in by now, the 6 gone
    smallIn = true;
  });
  while (budget.Waiting() != 2) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(smallIn);  // 6 + 2 fit, but the 8 waits before it
  budget.Release(6);
  large.join();
  small.join();
  EXPECT_EQ(seenBySmall, 10u);
}

TEST(MemoryBudgetTest, GrowingTakesMemoryAtOnce) {
  MemoryBudget budget(10);
  {
    BudgetShare share(budget, 4);
    share.AtLeast(30);  // the picture turned out larger than declared
    EXPECT_EQ(budget.InFlight(), 30u);
    share.AtLeast(5);  // never shrinks
    EXPECT_EQ(budget.InFlight(), 30u);
  }
  EXPECT_EQ(budget.InFlight(), 0u);
}

}  // namespace
}  // namespace dusk
