// A TIFF file in memory opened with libtiff, with its messages caught
// rather than printed: errors always, and warnings once the pixel data is
// being read, mark the file as failed.
#pragma once

#include <tiffio.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace dusk::codecs::tiff {

// What libtiff reported about the file.
struct Report {
  bool failed = false;    // an error, or a warning while reading pixels
  bool noMemory = false;  // one of the errors was an allocation that failed
  bool readingPixels = false;
};

// The bytes libtiff reads; a mapped file, so that it reads them in place.
struct MemoryFile {
  const std::uint8_t* data;
  std::uint64_t size;
  std::uint64_t at = 0;
};

struct TiffClose {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffClose>;

// Opens file's first directory for reading; null when libtiff refuses it
// (report says why). file and report must outlive the handle.
TiffHandle OpenInMemory(MemoryFile& file, Report& report);

}  // namespace dusk::codecs::tiff
