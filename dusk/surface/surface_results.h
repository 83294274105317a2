/// \file
/// The results of the surface's save functions and of its kbi loader by name.
/// The functions keep returning std::int32_t, the codes their callers store;
/// a code converts to its name with a static_cast.
#pragma once

#include <cstdint>
#include <string_view>

#include "dusk/file/file_results.h"

namespace dusk {

/// The results of Surface::Save, Surface::SaveKbi, Surface::SavePng and
/// Surface::SaveWebp.
/// 1 to 3 are FileImage::Write's (WriteResult), which every one of them
/// writes with; each function's documentation tells which causes it gives.
enum class SaveResult : std::int32_t {
  kSaved = 0,  ///< Written.
  /// The file can be neither opened nor created; Save also for an empty
  /// rectangle or a file that would pass 2^31 bytes.
  kCannotCreate = static_cast<std::int32_t>(WriteResult::kCannotCreate),
  /// Writing failed; Save also when there is no memory for the file's bytes.
  kWriteFailed = static_cast<std::int32_t>(WriteResult::kWriteFailed),
  /// Closing the file or putting it in place failed.
  kNotPutInPlace = static_cast<std::int32_t>(WriteResult::kNotPutInPlace),
  /// No memory for the file's bytes or the encoder (SaveKbi, SavePng, SaveWebp).
  kNoMemory = 4,
  kNoPngEncoder = 5,  ///< This build has no PNG encoder (SavePng); nothing written.
  /// The surface is empty (no pixels, or a handle without an
  /// implementation): there is no picture to write, so no file is made and
  /// an existing one stays as it was.
  kEmptySurface = 6,
  kNoWebpEncoder = 7,  ///< This build has no WebP encoder (SaveWebp); nothing written.
  kBadQuality = 8,     ///< A WebP quality outside 0 to 100 (SaveWebp); nothing written.
};

/// How Surface::SaveWebp writes a file.
struct WebpOptions {
  /// Lossless: every pixel reads back as written, the colours of transparent
  /// pixels included. Lossy otherwise, with the alpha still lossless.
  bool lossless = true;
  /// For lossy files, 0 (smallest) to 100 (best); for lossless ones the
  /// effort, which changes the size and never the pixels.
  int quality = 75;
};

/// A short lower-case phrase for a save result, for reports: "saved",
/// "cannot be created", "writing failed", "could not be put in place",
/// "no memory", "no png encoder", "empty surface", "no webp encoder",
/// "quality not in 0 to 100"; "unknown" for a code that is none of them.
[[nodiscard]] constexpr std::string_view SaveResultName(SaveResult result) {
  switch (result) {
    case SaveResult::kSaved:
      return "saved";
    case SaveResult::kCannotCreate:
      return WriteResultName(WriteResult::kCannotCreate);
    case SaveResult::kWriteFailed:
      return WriteResultName(WriteResult::kWriteFailed);
    case SaveResult::kNotPutInPlace:
      return WriteResultName(WriteResult::kNotPutInPlace);
    case SaveResult::kNoMemory:
      return "no memory";
    case SaveResult::kNoPngEncoder:
      return "no png encoder";
    case SaveResult::kEmptySurface:
      return "empty surface";
    case SaveResult::kNoWebpEncoder:
      return "no webp encoder";
    case SaveResult::kBadQuality:
      return "quality not in 0 to 100";
  }
  return "unknown";
}

/// The results of SurfaceImpl::LoadKbiContent, which are also Surface::Load's
/// for a kbi file.
enum class KbiResult : std::int32_t {
  kLoaded = 0,  ///< The surface holds the picture.
  /// No content, or one shorter than its 24-byte header; for Load also a
  /// file that cannot be read.
  kShortHeader = 1,
  /// The header's size is not allowed (PictureSizeAllowed), or the surface
  /// cannot be created at it.
  kSizeNotAllowed = 2,
  /// The pixel data does not match the header: more bytes than the size
  /// holds, data cut short, a compressed stream that ends early or a
  /// compressed count of 0.
  kDataMismatch = 3,
};

/// A short lower-case phrase for a kbi result, for reports: "loaded",
/// "null or short header", "size not allowed", "data does not match";
/// "unknown" for a code that is none of them.
[[nodiscard]] constexpr std::string_view KbiResultName(KbiResult result) {
  switch (result) {
    case KbiResult::kLoaded:
      return "loaded";
    case KbiResult::kShortHeader:
      return "null or short header";
    case KbiResult::kSizeNotAllowed:
      return "size not allowed";
    case KbiResult::kDataMismatch:
      return "data does not match";
  }
  return "unknown";
}

}  // namespace dusk
