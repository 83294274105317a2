#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <forward_list>
#include <limits>
#include <map>
#include <new>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/poison.h"
#include "runtime/runtime.h"

// A request the heap cannot serve must come back as null, not stop the
// sanitizer builds, so that operator new's failure paths can be tested.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }

namespace dusk {
namespace {

SmallBlockAllocator& Pool() { return ProcessAllocator(); }

bool Aligned(const void* p, std::size_t alignment) {
  return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

constexpr std::align_val_t k16{16};
constexpr std::align_val_t k64{64};
constexpr std::align_val_t k4096{4096};

struct Form {
  const char* name;
  void* (*allocate)(std::size_t);
  void (*release)(void*);
};

// Every pairing of a new form with the delete forms that may release it.
const Form kPoolForms[] = {
    {"new/delete", [](std::size_t n) { return ::operator new(n); },
     [](void* p) { ::operator delete(p); }},
    {"new/sized delete", [](std::size_t n) { return ::operator new(n); },
     [](void* p) { ::operator delete (p, std::size_t{8}); }},
    {"new[]/delete[]", [](std::size_t n) { return ::operator new[](n); },
     [](void* p) { ::operator delete[](p); }},
    {"new[]/sized delete[]", [](std::size_t n) { return ::operator new[](n); },
     [](void* p) { ::operator delete[](p, std::size_t{8}); }},
    {"nothrow new/delete", [](std::size_t n) { return ::operator new(n, std::nothrow); },
     [](void* p) { ::operator delete(p, std::nothrow); }},
    {"nothrow new[]/delete[]", [](std::size_t n) { return ::operator new[](n, std::nothrow); },
     [](void* p) { ::operator delete[](p, std::nothrow); }},
    {"aligned new/delete", [](std::size_t n) { return ::operator new(n, k16); },
     [](void* p) { ::operator delete(p, k16); }},
    {"aligned new/sized delete", [](std::size_t n) { return ::operator new(n, k16); },
     [](void* p) { ::operator delete (p, std::size_t{8}, k16); }},
    {"aligned new[]/delete[]", [](std::size_t n) { return ::operator new[](n, k16); },
     [](void* p) { ::operator delete[](p, k16); }},
    {"aligned new[]/sized delete[]", [](std::size_t n) { return ::operator new[](n, k16); },
     [](void* p) { ::operator delete[](p, std::size_t{8}, k16); }},
    {"aligned nothrow new/delete",
     [](std::size_t n) { return ::operator new(n, k16, std::nothrow); },
     [](void* p) { ::operator delete(p, k16, std::nothrow); }},
    {"aligned nothrow new[]/delete[]",
     [](std::size_t n) { return ::operator new[](n, k16, std::nothrow); },
     [](void* p) { ::operator delete[](p, k16, std::nothrow); }},
    {"new/Release", [](std::size_t n) { return ::operator new(n); }, [](void* p) { Release(p); }},
    {"Allocate/delete", [](std::size_t n) { return Allocate(n); },
     [](void* p) { ::operator delete(p); }},
};

// Each form hands out a pool block and gives it back to the pool: the next
// small request gets the same block again.
TEST(GlobalOperatorsTest, EveryFormUsesThePool) {
  for (const Form& form : kPoolForms) {
    void* p = form.allocate(8);
    EXPECT_TRUE(Pool().Owns(p)) << form.name;
    form.release(p);
    void* again = Allocate(8);
    EXPECT_EQ(again, p) << form.name;
    Release(again);
  }
}

TEST(GlobalOperatorsTest, LargeRequestsComeFromTheHeapAligned) {
  for (const Form& form : kPoolForms) {
    for (std::size_t n : {17, 24, 48, 100, 1000, 100000}) {
      void* p = form.allocate(n);
      ASSERT_NE(p, nullptr) << form.name << " " << n;
      EXPECT_FALSE(Pool().Owns(p)) << form.name << " " << n;
      EXPECT_TRUE(Aligned(p, 16)) << form.name << " " << n;
      std::memset(p, 0x5A, n);
      form.release(p);
    }
  }
}

TEST(GlobalOperatorsTest, AlignmentsAbove16UseTheAlignedHeap) {
  using AlignedNew = void* (*)(std::size_t, std::align_val_t);
  using AlignedDelete = void (*)(void*, std::size_t, std::align_val_t);
  const struct {
    const char* name;
    AlignedNew allocate;
    AlignedDelete release;
  } forms[] = {
      {"new/delete", [](std::size_t n, std::align_val_t a) { return ::operator new(n, a); },
       [](void* p, std::size_t, std::align_val_t a) { ::operator delete(p, a); }},
      {"new/sized delete", [](std::size_t n, std::align_val_t a) { return ::operator new(n, a); },
       [](void* p, std::size_t n, std::align_val_t a) { ::operator delete(p, n, a); }},
      {"new[]/delete[]", [](std::size_t n, std::align_val_t a) { return ::operator new[](n, a); },
       [](void* p, std::size_t, std::align_val_t a) { ::operator delete[](p, a); }},
      {"new[]/sized delete[]",
       [](std::size_t n, std::align_val_t a) { return ::operator new[](n, a); },
       [](void* p, std::size_t n, std::align_val_t a) { ::operator delete[](p, n, a); }},
      {"nothrow new/delete",
       [](std::size_t n, std::align_val_t a) { return ::operator new(n, a, std::nothrow); },
       [](void* p, std::size_t, std::align_val_t a) { ::operator delete(p, a, std::nothrow); }},
      {"nothrow new[]/delete[]",
       [](std::size_t n, std::align_val_t a) { return ::operator new[](n, a, std::nothrow); },
       [](void* p, std::size_t, std::align_val_t a) { ::operator delete[](p, a, std::nothrow); }},
  };
  for (const auto& form : forms) {
    for (std::align_val_t a : {k64, k4096}) {
      for (std::size_t n : {0, 1, 16, 100, 5000}) {
        void* p = form.allocate(n, a);
        ASSERT_NE(p, nullptr) << form.name << " " << n;
        EXPECT_FALSE(Pool().Owns(p)) << form.name << " " << n;
        EXPECT_TRUE(Aligned(p, static_cast<std::size_t>(a))) << form.name << " " << n;
        std::memset(p, 0x5A, n);
        form.release(p, n, a);
      }
    }
  }
}

TEST(GlobalOperatorsTest, ZeroBytesGiveDistinctBlocks) {
  void* a = ::operator new(0);
  void* b = ::operator new[](0);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_TRUE(Pool().Owns(a));
  ::operator delete[](b);
  ::operator delete(a);
}

// The global pool is shared with everything else in the process, so the test
// takes what is left of it instead of counting from a fresh start.
TEST(GlobalOperatorsTest, ExhaustedPoolFallsBackToTheHeapAndRefills) {
  std::vector<void*> blocks;
  blocks.reserve(SmallBlockAllocator::kBlockCount + 1);
  std::int32_t free = Pool().FreeCount();
  while (blocks.size() <= static_cast<std::size_t>(free)) blocks.push_back(::operator new(16));
  void* heap = blocks.back();
  blocks.pop_back();
  EXPECT_FALSE(Pool().Owns(heap));
  for (void* p : blocks) EXPECT_TRUE(Pool().Owns(p));
  EXPECT_EQ(Pool().FreeCount(), 0);

  void* some = blocks[blocks.size() / 2];
  ::operator delete(some);
  EXPECT_EQ(::operator new(0), some);
  ::operator delete(heap);
  for (void* p : blocks) ::operator delete(p);
  EXPECT_EQ(Pool().FreeCount(), free);
}

TEST(GlobalOperatorsTest, FailureThrowsAfterAskingTheNewHandler) {
  static int calls;
  calls = 0;
  // The largest object size: more than the address space has free, on 32-bit
  // targets too.
  const std::size_t huge = std::numeric_limits<std::ptrdiff_t>::max();
  std::set_new_handler([] {
    ++calls;
    std::set_new_handler(nullptr);
  });
  EXPECT_THROW(::operator delete(::operator new(huge)), std::bad_alloc);
  EXPECT_EQ(calls, 1);
  EXPECT_THROW(::operator delete[](::operator new[](huge, k64), k64), std::bad_alloc);
  EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
  EXPECT_EQ(::operator new[](huge, k4096, std::nothrow), nullptr);
  EXPECT_EQ(calls, 1);
}

TEST(GlobalOperatorsTest, StandardContainersAndStrings) {
  std::int32_t free = Pool().FreeCount();
  {
    std::forward_list<int> small{1, 2, 3};
    EXPECT_TRUE(Pool().Owns(&small.front())) << "a node of 16 bytes";
    std::vector<char> bytes(16, 'x');
    EXPECT_TRUE(Pool().Owns(bytes.data()));

    std::string name = "a picture name longer than the inline buffer";
    name += ".bmp";
    std::map<std::string, std::vector<int>> byName;
    std::unordered_map<int, std::string> byNumber;
    for (int i = 0; i < 2000; ++i) {
      std::string key = name + std::to_string(i);
      byName[key] = std::vector<int>(i % 5, i);
      byNumber.emplace(i, key);
    }
    EXPECT_EQ(byName.size(), 2000u);
    EXPECT_EQ(byName[name + "1234"], std::vector<int>(4, 1234));
    EXPECT_EQ(byNumber.at(77), name + "77");

    // Twice the pool: the list runs on pool and heap nodes alike.
    std::forward_list<int> many;
    for (int i = 0; i < 2 * SmallBlockAllocator::kBlockCount; ++i) many.push_front(i);
    EXPECT_EQ(Pool().FreeCount(), 0);
    const long n = 2 * SmallBlockAllocator::kBlockCount;
    EXPECT_EQ(std::accumulate(many.begin(), many.end(), 0L), n * (n - 1) / 2);
  }
  EXPECT_EQ(Pool().FreeCount(), free);
}

// The freed block is the next one handed out, so nothing may allocate
// between the release and the stray write.
void WriteAfterDelete() {
  char* volatile p = static_cast<char*>(::operator new(12));
  p[11] = 1;
  ::operator delete(p);
  p[0] = 1;
}

TEST(GlobalOperatorsTest, FreedSmallBlockIsPoisonedUnderAddressSanitizer) {
  if (!kAddressSanitizer) GTEST_SKIP() << "needs AddressSanitizer";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(WriteAfterDelete(), "use-after-poison");
}

// Destructors of static objects may still allocate after the lock is gone.
// This object is built before the allocator's lock destroyer is registered,
// so its destructor runs after it. That order is the link order of the
// objects, which mingw's start-up code runs the other way round, so the test
// is for POSIX only.
#ifndef _WIN32
struct ExitProbe {
  bool armed = false;
  ~ExitProbe() {
    if (!armed) return;
    bool lockGone = !Pool().HasLock();
    void* small = Allocate(16);
    bool newLock = Pool().HasLock();
    Release(small);
    std::string text(100, 'x');
    std::_Exit(lockGone && newLock && Pool().Owns(small) && text.size() == 100 ? 42 : 1);
  }
};
ExitProbe exitProbe;

TEST(GlobalOperatorsTest, PosixOnlyAllocatorWorksAfterItsLockIsDestroyedAtExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        exitProbe.armed = true;
        std::exit(0);
      },
      ::testing::ExitedWithCode(42), "");
}
#endif

}  // namespace
}  // namespace dusk
