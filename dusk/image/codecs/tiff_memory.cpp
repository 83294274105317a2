#include "dusk/image/codecs/tiff_memory.h"

#include <cstdarg>
#include <cstring>

namespace dusk::codecs::tiff {
namespace {

// libtiff's own blocks (its directory and codec state; the decoded pixels
// go into the decoder's buffers): far beyond any real file's, but a
// damaged header cannot ask libtiff for more.
constexpr tmsize_t kLargestLibtiffBlock = tmsize_t{256} << 20;

MemoryFile& FileOf(thandle_t handle) { return *static_cast<MemoryFile*>(handle); }

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
  MemoryFile& file = FileOf(handle);
  if (size <= 0 || file.at >= file.size) return 0;
  const std::uint64_t left = file.size - file.at;
  const std::uint64_t n = static_cast<std::uint64_t>(size) < left ? size : left;
  std::memcpy(buffer, file.data + file.at, n);
  file.at += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return 0; }

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  MemoryFile& file = FileOf(handle);
  const std::uint64_t base = whence == SEEK_CUR ? file.at : whence == SEEK_END ? file.size : 0;
  if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
  file.at = base + offset;
  return file.at;
}

int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t handle) { return FileOf(handle).size; }

// libtiff maps the file read-only: it never writes through the mapping.
int MapProc(thandle_t handle, void** base, toff_t* size) {
  MemoryFile& file = FileOf(handle);
  *base = const_cast<std::uint8_t*>(file.data);
  *size = file.size;
  return 1;
}

void UnmapProc(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char*, const char* format, va_list) {
  Report& report = *static_cast<Report*>(user);
  report.failed = true;
  // libtiff's allocation failures: "Out of memory", "Failed to allocate memory ...".
  if (std::strstr(format, "memory") != nullptr) report.noMemory = true;
  return 1;
}

// A warning about the header (an unknown tag, a count that does not match)
// leaves a picture that reads whole; one from a codec while it decodes (a
// JPEG stream that ends early) means rows filled in rather than read.
int OnWarning(TIFF*, void* user, const char*, const char*, va_list) {
  Report& report = *static_cast<Report*>(user);
  if (report.readingPixels) report.failed = true;
  return 1;
}

struct OptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

}  // namespace

TiffHandle OpenInMemory(MemoryFile& file, Report& report) {
  const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  if (!options) {
    report.failed = report.noMemory = true;
    return nullptr;
  }
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &report);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, &report);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kLargestLibtiffBlock);
  TiffHandle tif(TIFFClientOpenExt("memory", "r", &file, ReadProc, WriteProc, SeekProc, CloseProc,
                                   SizeProc, MapProc, UnmapProc, options.get()));
  if (!tif) report.failed = true;
  return tif;
}

}  // namespace dusk::codecs::tiff
