/*
 * Checks Library and LibraryBlock against a real plug-in, from loading and symbol lookup to moves
 * and the memory it hands out. IsLibraryLoaded asks about the whole process, so the tests share
 * that state: a reference left behind by one would fail another's check that the library is gone.
 * Functions got from Find are called only while a Library still holds the file.
 */
#include "dusk/platform/dynlib.h"
#include "tests/support/child_for_tests.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

namespace dusk::platform {
namespace {

using AnswerFn = std::int32_t();
using BlockFn = void*(std::size_t);

const std::string kLib = DUSK_DYNLIB_TEST_LIB;

// The same file with its last separator written as "\".
std::string WithBackslash(std::string path) {
  // path must hold a "/" for rfind to give an index: "a/b/x.so" becomes "a/b\x.so".
  path[path.rfind('/')] = '\\';
  return path;
}

TEST(LibraryTest, LoadsFindsAndUnloads) {
  ASSERT_FALSE(IsLibraryLoaded(kLib));
  Library lib = Library::Load(kLib);
  ASSERT_TRUE(lib.IsLoaded());
  EXPECT_TRUE(IsLibraryLoaded(kLib));
  AnswerFn* answer = lib.Find<AnswerFn>("DuskDynlibAnswer");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(lib.Find("DuskDynlibMissing"), nullptr);
  lib.Unload();
  EXPECT_FALSE(lib.IsLoaded());
  EXPECT_EQ(lib.Find("DuskDynlibAnswer"), nullptr);
  EXPECT_FALSE(IsLibraryLoaded(kLib));
}

TEST(LibraryTest, MissingOrBrokenFilesGiveAnEmptyLibrary) {
  // The length 3 keeps the 0 byte in the last name; without it the added string would be empty,
  // leaving plain kLib, which does load.
  const std::string names[] = {
      std::string(), kLib + ".missing",
      DUSK_SOURCE_DIR "/README.md",   // a file, but no library
      kLib + std::string("\0.x", 3),  // the system would see kLib alone
  };
  for (const std::string& name : names) {
    Library lib = Library::Load(name);
    EXPECT_FALSE(lib.IsLoaded()) << name;
    EXPECT_EQ(lib.Find("DuskDynlibAnswer"), nullptr) << name;
  }
}

#ifndef _WIN32
TEST(LibraryTest, PosixOnlyAFifoIsNoLibraryAndIsNotWaitedFor) {
  const std::filesystem::path fifo =
      std::filesystem::temp_directory_path() / ("dusk-fifo-" + std::to_string(::getpid()) + ".spi");
  // Nothing opens this FIFO for writing, so a blocking open would never return. The children give
  // 1 for a refusal and 2 for an acceptance.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(testing::InChild([&] { return Library::Load(fifo.string()).IsLoaded() ? 2 : 1; }), 1);
  EXPECT_EQ(testing::InChild([&] { return IsLibraryLoaded(fifo.string()) ? 2 : 1; }), 1);
  std::filesystem::remove(fifo);
}
#endif

TEST(LibraryTest, BackslashSeparatorsReachTheSystemAsSlashes) {
  Library lib = Library::Load(WithBackslash(kLib));
  EXPECT_TRUE(lib.IsLoaded());
  EXPECT_TRUE(IsLibraryLoaded(WithBackslash(kLib)));
}

TEST(LibraryTest, EachLoadHoldsItsOwnReference) {
  Library a = Library::Load(kLib);
  Library b = Library::Load(kLib);
  ASSERT_TRUE(a.IsLoaded() && b.IsLoaded());
  // Two loads give two references: this drops one and leaves the file loaded for b, whose Unload
  // drops the last.
  a.Unload();
  EXPECT_TRUE(IsLibraryLoaded(kLib));
  EXPECT_EQ(b.Find<AnswerFn>("DuskDynlibAnswer")(), 42);
  b.Unload();
  EXPECT_FALSE(IsLibraryLoaded(kLib));
}

TEST(LibraryTest, MovingPassesOwnership) {
  Library a = Library::Load(kLib);
  Library b = std::move(a);
  // a must be empty here, or both objects would give back the one reference.
  EXPECT_FALSE(a.IsLoaded());
  EXPECT_TRUE(b.IsLoaded());
  Library c;
  c = std::move(b);
  EXPECT_TRUE(c.IsLoaded());
  EXPECT_TRUE(IsLibraryLoaded(kLib));
  c = Library();
  EXPECT_FALSE(IsLibraryLoaded(kLib));
}

TEST(LibraryBlockTest, OwnsMeasuresAndFreesWhatALibraryHandsOut) {
  Library lib = Library::Load(kLib);
  BlockFn* make = lib.Find<BlockFn>("DuskDynlibBlock");
  ASSERT_NE(make, nullptr);

  LibraryBlock block;
  EXPECT_FALSE(block.IsHeld());
  EXPECT_EQ(block.Size(), 0u);
  *block.Receive() = make(100);
  ASSERT_TRUE(block.IsHeld());
  // A lower bound, as the system may make a block larger than asked.
  EXPECT_GE(block.Size(), 100u);
  const unsigned char* bytes = block.Lock();
  EXPECT_EQ(bytes[0], 0x5A);
  EXPECT_EQ(bytes[99], 0x5A);
  block.Unlock();
  // Receiving again frees the block held before; the sanitizer build sees a leak otherwise.
  *block.Receive() = make(3);
  EXPECT_GE(block.Size(), 3u);
  block.Free();
  EXPECT_FALSE(block.IsHeld());

  LibraryBlock adopted(make(1));
  EXPECT_TRUE(adopted.IsHeld());
}

}  // namespace
}  // namespace dusk::platform
