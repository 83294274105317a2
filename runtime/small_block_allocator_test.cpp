#include "runtime/small_block_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/lock.h"
#include "runtime/poison.h"

namespace dusk {
namespace {

constexpr std::int32_t kBlocks = SmallBlockAllocator::kBlockCount;
// On Windows the lock holds a critical section, larger than a block, so it
// comes from the heap there.
#ifndef _WIN32
static_assert(sizeof(Lock) <= SmallBlockAllocator::kBlockSize,
              "the lock's creation would not need the creating-lock guard");
#endif

// A allocator of its own for each test, so every test starts fresh; it lives
// on the heap (it is 80 KiB) and gives its lock back at the end.
class FreshAllocatorTest : public ::testing::Test {
 protected:
  ~FreshAllocatorTest() override { allocator_->DestroyLock(); }

  const unsigned char* Block(std::int32_t index) const {
    return static_cast<const unsigned char*>(allocator_->PoolStart()) + 16 * index;
  }

  std::unique_ptr<SmallBlockAllocator> allocator_ = std::make_unique<SmallBlockAllocator>();
};

TEST_F(FreshAllocatorTest, SizesUpTo16ComeFromThePool) {
  struct Case {
    std::size_t n;
    bool pool;
  } cases[] = {{0, true},   {1, true},   {15, true},   {16, true},
               {17, false}, {24, false}, {4096, false}};
  for (const Case& c : cases) {
    void* p = allocator_->Allocate(c.n);
    ASSERT_NE(p, nullptr) << c.n;
    EXPECT_EQ(allocator_->Owns(p), c.pool) << c.n;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << c.n;
    std::memset(p, 0xA5, c.n);
    allocator_->Release(p);
  }
  EXPECT_EQ(allocator_->FreeCount(), kBlocks);
}

TEST_F(FreshAllocatorTest, HandsOutBlocksFromTheLastDownAndThenTheHeap) {
  EXPECT_EQ(allocator_->FreeCount(), kBlocks);
  std::vector<void*> blocks;
  blocks.reserve(kBlocks);
  for (std::int32_t i = 0; i < kBlocks; ++i) {
    blocks.push_back(allocator_->Allocate(16));
    ASSERT_EQ(blocks.back(), Block(kBlocks - 1 - i)) << i;
  }
  EXPECT_EQ(allocator_->FreeCount(), 0);

  void* heap = allocator_->Allocate(1);
  ASSERT_NE(heap, nullptr);
  EXPECT_FALSE(allocator_->Owns(heap));
  void* empty = allocator_->Allocate(0);
  ASSERT_NE(empty, nullptr);
  EXPECT_FALSE(allocator_->Owns(empty));
  EXPECT_NE(empty, heap);
  allocator_->Release(heap);
  allocator_->Release(empty);
  EXPECT_EQ(allocator_->FreeCount(), 0);

  // Last in, first out: each released block is the next one handed out.
  for (std::int32_t index : {100, 7, 4095}) {
    allocator_->Release(blocks[kBlocks - 1 - index]);
    EXPECT_EQ(allocator_->FreeCount(), 1);
    EXPECT_EQ(allocator_->Allocate(3), Block(index));
  }
  allocator_->Release(blocks[0]);
  allocator_->Release(blocks[1]);
  EXPECT_EQ(allocator_->Allocate(16), blocks[1]);
  EXPECT_EQ(allocator_->Allocate(16), blocks[0]);

  for (void* p : blocks) allocator_->Release(p);
  EXPECT_EQ(allocator_->FreeCount(), kBlocks);
}

TEST_F(FreshAllocatorTest, NullAndHeapReleasesLeaveThePoolAlone) {
  void* small = allocator_->Allocate(8);
  EXPECT_EQ(allocator_->FreeCount(), kBlocks - 1);
  allocator_->Release(nullptr);
  EXPECT_EQ(allocator_->FreeCount(), kBlocks - 1);
  allocator_->Release(allocator_->Allocate(17));
  EXPECT_EQ(allocator_->FreeCount(), kBlocks - 1);
  allocator_->Release(small);
  EXPECT_EQ(allocator_->FreeCount(), kBlocks);
}

TEST_F(FreshAllocatorTest, WorksWithoutItsLockAfterTheLockIsDestroyed) {
  EXPECT_FALSE(allocator_->HasLock());
  allocator_->Release(allocator_->Allocate(100));
  EXPECT_FALSE(allocator_->HasLock()) << "the heap path needs no lock";
  void* a = allocator_->Allocate(16);
  EXPECT_TRUE(allocator_->HasLock());
  // The lock fits a block, but its own memory comes from the heap.
  EXPECT_EQ(a, Block(kBlocks - 1));
  EXPECT_EQ(allocator_->FreeCount(), kBlocks - 1);

  allocator_->DestroyLock();
  EXPECT_FALSE(allocator_->HasLock());
  allocator_->DestroyLock();
  allocator_->Release(a);
  EXPECT_FALSE(allocator_->HasLock());
  EXPECT_EQ(allocator_->FreeCount(), kBlocks);

  // The next small request makes a new lock and finds the pool as it was.
  EXPECT_EQ(allocator_->Allocate(16), a);
  EXPECT_TRUE(allocator_->HasLock());
  allocator_->Release(a);
}

// A block handed out twice would be corrupted by both owners, so the
// allocator stops instead of accepting a release that breaks the free stack.
TEST_F(FreshAllocatorTest, BadReleaseInsideThePoolStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* message = "not a pool block in use";
  void* p = allocator_->Allocate(16);
  void* q = allocator_->Allocate(16);
  ASSERT_EQ(p, Block(kBlocks - 1));
  auto* inside = const_cast<unsigned char*>(Block(kBlocks - 1)) + 8;
  EXPECT_DEATH(allocator_->Release(inside), message);
  EXPECT_DEATH(allocator_->Release(const_cast<unsigned char*>(Block(0))), message);
  allocator_->Release(q);
  EXPECT_DEATH(allocator_->Release(q), message);
  allocator_->Release(p);
  EXPECT_EQ(allocator_->FreeCount(), kBlocks);
}

TEST_F(FreshAllocatorTest, FreeBlocksArePoisonedUnderAddressSanitizer) {
  if (!kAddressSanitizer) GTEST_SKIP() << "needs AddressSanitizer";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto* p = static_cast<volatile unsigned char*>(allocator_->Allocate(16));
  p[0] = 1;
  p[15] = 2;
  allocator_->Release(const_cast<unsigned char*>(p));
  EXPECT_DEATH(p[0] = 3, "use-after-poison");
  EXPECT_DEATH((void)p[15], "use-after-poison");
  // Never handed out, and past the bytes asked for.
  EXPECT_DEATH((void)*const_cast<volatile unsigned char*>(Block(3)), "use-after-poison");
  auto* q = static_cast<volatile unsigned char*>(allocator_->Allocate(5));
  q[4] = 1;
  EXPECT_DEATH(q[5] = 1, "use-after-poison");
  allocator_->Release(const_cast<unsigned char*>(q));
}

}  // namespace
}  // namespace dusk
