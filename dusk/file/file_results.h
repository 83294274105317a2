/// \file
/// The results of FileImage::Read and FileImage::Write by name. The functions
/// keep returning std::int32_t, the codes their callers store; a code
/// converts to its name with a static_cast.
#pragma once

#include <cstdint>
#include <string_view>

namespace dusk {

/// FileImage::Read's results.
enum class ReadResult : std::int32_t {
  kRead = 0,        ///< The image holds the file.
  kEmptyName = -1,  ///< The name is empty; the image is unchanged.
  kNotFound = 1,    ///< Neither on disk nor a member of its folder's archive.
  kNoSize = 2,      ///< The size on disk cannot be obtained.
  kNoMemory = 3,    ///< No memory for the block, or a file too large to have one.
  /// Reading the data failed (also a member outside its archive, or a
  /// compressed member that ends early).
  kReadFailed = 4,
  kCloseFailed = 5,  ///< Closing the file failed.
};

/// A short lower-case phrase for a read result, for reports: "read",
/// "empty name", "not found", "size unknown", "no memory", "reading failed",
/// "closing failed"; "unknown" for a code that is none of them.
constexpr std::string_view ReadResultName(ReadResult result) {
  switch (result) {
    case ReadResult::kRead:
      return "read";
    case ReadResult::kEmptyName:
      return "empty name";
    case ReadResult::kNotFound:
      return "not found";
    case ReadResult::kNoSize:
      return "size unknown";
    case ReadResult::kNoMemory:
      return "no memory";
    case ReadResult::kReadFailed:
      return "reading failed";
    case ReadResult::kCloseFailed:
      return "closing failed";
  }
  return "unknown";
}

/// FileImage::Write's results. Surface's save functions return the same
/// codes for the same causes (SaveResult).
enum class WriteResult : std::int32_t {
  kWritten = 0,  ///< The file holds the bytes.
  /// The file can be neither opened for writing nor created (also a name that
  /// is not a regular file, or a folder that does not exist).
  kCannotCreate = 1,
  kWriteFailed = 2,    ///< Writing the bytes failed (a full disk, for one).
  kNotPutInPlace = 3,  ///< Closing the temporary file or moving it into place failed.
};

/// A short lower-case phrase for a write result, for reports: "written",
/// "cannot be created", "writing failed", "could not be put in place";
/// "unknown" for a code that is none of them.
constexpr std::string_view WriteResultName(WriteResult result) {
  switch (result) {
    case WriteResult::kWritten:
      return "written";
    case WriteResult::kCannotCreate:
      return "cannot be created";
    case WriteResult::kWriteFailed:
      return "writing failed";
    case WriteResult::kNotPutInPlace:
      return "could not be put in place";
  }
  return "unknown";
}

}  // namespace dusk
