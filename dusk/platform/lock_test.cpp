#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "dusk/platform/lock.h"

namespace dusk::platform {
namespace {

// Entered while the process still has one thread, the lock must hold off a
// thread started afterwards until it is left.
TEST(MutexTest, HeldFromBeforeTheFirstThreadStarts) {
  Mutex mutex;
  mutex.Enter();
  std::atomic<bool> entered{false};
  std::thread other([&] {
    mutex.Enter();
    entered = true;
    mutex.Leave();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(entered);
  mutex.Leave();
  other.join();
  EXPECT_TRUE(entered);
}

// Unsynchronised read-modify-write of a counter loses updates at once when the
// lock does not exclude; under the lock every increment counts.
TEST(MutexTest, ExcludesOtherThreads) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 10000;
  Mutex mutex;
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        mutex.Enter();
        long seen = counter;
        std::this_thread::yield();
        counter = seen + 1;
        mutex.Leave();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(counter, long{kThreads} * kRounds);
}

}  // namespace
}  // namespace dusk::platform
