/*
 * Checks the machine queries against the live system: the processor count must follow the affinity
 * mask as it is narrowed and restored, and the memory size must be plausible.
 */
#include "dusk/platform/machine.h"

#include <gtest/gtest.h>

#include <thread>

#ifndef _WIN32
#include <sched.h>
#endif

namespace dusk::platform {
namespace {

TEST(MachineTest, ProcessorsAreThoseOfTheAffinity) {
  const std::uint32_t all = AffinityProcessorCount();
  EXPECT_GE(all, 1u);
  EXPECT_LE(all, std::max(1u, std::thread::hardware_concurrency()));
#ifndef _WIN32
  // Narrowed to one processor, as `taskset -c N` does, the count follows.
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  int first = 0;
  while (!CPU_ISSET(first, &before)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(AffinityProcessorCount(), 1u);
  // The mask outlives the test, so it is put back before later code counts processors.
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(AffinityProcessorCount(), all);
#endif
}

// More than 64 MiB, which also rules out the 0 returned on failure.
TEST(MachineTest, MemoryIsKnown) { EXPECT_GT(PhysicalMemoryBytes(), std::uint64_t{1} << 26); }

}  // namespace
}  // namespace dusk::platform
