// What the build says it reads and writes is what it does: each kind it
// writes is written by its Save function, and what it wrote loads exactly
// when the kind is said to be read.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "dusk/surface/surface.h"
#include "tests/support/test_folder.h"

namespace dusk {
namespace {

TEST(KindAbilitiesTest, EveryKindOnceInTheOrderOfItsValue) {
  const std::vector<PictureKindAbility> abilities = PictureKindAbilities();
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < abilities.size(); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(abilities[i].kind), i + 1);
    EXPECT_NE(PictureKindName(abilities[i].kind), "unknown");
    EXPECT_TRUE(names.insert(PictureKindName(abilities[i].kind)).second);
  }
  EXPECT_EQ(PictureKindName(static_cast<PictureKind>(abilities.size() + 1)), "unknown");
}

// Every build reads bitmaps, kbi files and plug-ins by itself, and writes
// bitmaps and kbi files.
TEST(KindAbilitiesTest, TheLibrarysOwnKindsInEveryBuild) {
  for (const PictureKindAbility& a : PictureKindAbilities()) {
    const bool own = a.kind == PictureKind::kBmp || a.kind == PictureKind::kKbiRaw ||
                     a.kind == PictureKind::kKbiCompressed;
    if (own || a.kind == PictureKind::kPlugin) {
      EXPECT_TRUE(a.reads) << PictureKindName(a.kind);
    }
    if (own) {
      EXPECT_TRUE(a.writes) << PictureKindName(a.kind);
    }
  }
}

TEST(KindAbilitiesTest, WhatIsWrittenLoadsWhereTheKindIsRead) {
  Surface picture;
  ASSERT_EQ(picture.CreateFilled(3, 2, 0xFF336699u), 0);
  const testing::ScratchFolder folder("kind-abilities");
  struct Writer {
    PictureKind kind;
    const char* name;
    std::function<std::int32_t(const std::string&)> save;
  };
  const std::vector<Writer> writers = {
      {PictureKind::kBmp, "a.bmp", [&](const std::string& f) { return picture.Save(f); }},
      {PictureKind::kKbiRaw, "a.kbi", [&](const std::string& f) { return picture.SaveKbi(f); }},
      {PictureKind::kKbiCompressed, "b.kbi",
       [&](const std::string& f) { return picture.SaveKbi(f, true); }},
      {PictureKind::kPng, "a.png", [&](const std::string& f) { return picture.SavePng(f); }},
      {PictureKind::kWebp, "a.webp", [&](const std::string& f) { return picture.SaveWebp(f); }},
  };
  const std::vector<PictureKindAbility> abilities = PictureKindAbilities();
  for (const Writer& w : writers) {
    const PictureKindAbility& a = abilities.at(static_cast<std::size_t>(w.kind) - 1);
    const std::string path = (folder.path() / w.name).string();
    EXPECT_EQ(w.save(path) == 0, a.writes) << w.name;
    if (!a.writes) continue;
    const PictureInfo info = ProbePicture(path);
    EXPECT_EQ(info.kind, w.kind) << w.name;
    EXPECT_EQ(info.failure == LoadFailure::kNone, a.reads) << w.name;
  }
}

}  // namespace
}  // namespace dusk
