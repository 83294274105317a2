// What a picture file is and whether it loads, for tools that report on
// files: where it was found, its kind, size and transparency, and, when it
// does not load, why.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dusk {

enum class PictureKind {
  kUnknown,        // no kind recognises the bytes
  kBmp,            // a Windows bitmap (form tells which)
  kJpeg,
  kPng,
  kGif,
  kKbiRaw,         // the library's own format
  kKbiCompressed,
  kPlugin,         // decoded by a plug-in
};

enum class LoadFailure {
  kNone = 0,         // it loads
  kMissing = 1,      // neither on disk nor in its folder's archive
  kUnreadable = 2,   // found, but reading it failed
  kNotAPicture = 3,  // no kind accepts it
  kDamaged = 4,      // a known kind whose data is cut short or broken
  kTooLarge = 5,     // its size is beyond what a picture may have
  kNoMemory = 6,
};

struct PictureInfo {
  // Empty when the file is on disk (or missing); else the archive that held
  // it, as the system names it.
  std::string archive;
  PictureKind kind = PictureKind::kUnknown;
  // A bitmap's header, depth and compression, a PNG's depth and colour type.
  std::string form;
  std::uint32_t fileSize = 0;  // content bytes, after restoring scrambled content
  bool scrambled = false;
  // The picture's size: the loaded one, else the one its header declares
  // (0 when unknown).
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool hasAlpha = false;       // as Surface::LoadWithAlpha reports it
  std::int32_t loadResult = 0;  // Surface::LoadWithAlpha's result
  LoadFailure failure = LoadFailure::kNone;
};

// Reads and loads the file named name (with Surface::LoadWithAlpha) and
// tells what it found. Costs one load of the picture.
PictureInfo ProbePicture(std::string_view name);

// Short lower-case words for reports: "bmp", "jpeg", ..., "kbi (raw)";
// "missing", "not a picture", "damaged", "too large", ...
std::string_view PictureKindName(PictureKind kind);
std::string_view LoadFailureName(LoadFailure failure);

}  // namespace dusk
