// The JPEG kind: its magic, the size its first frame header declares, its
// decoder, the TurboJPEG interface of libjpeg-turbo (the system's picture
// loader on Windows), and its region decoder, libjpeg-turbo's libjpeg
// interface (none on Windows).
#ifndef _WIN32
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <turbojpeg.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstring>
#include <functional>
#include <string_view>
#endif

#include <limits>

#include "dusk/base/alloc.h"
#include "dusk/image/codecs/jpeg_inks.h"
#include "dusk/image/codecs/jpeg_markers.h"
#include "dusk/image/codecs/kinds.h"
#include "dusk/image/codecs/picture_codecs.h"
#include "dusk/image/codecs/region_pixels.h"

namespace dusk::codecs {
namespace {

using namespace std::literals;

bool JpegSize(const std::uint8_t* data, std::size_t size, std::int64_t* width,
              std::int64_t* height) {
  JpegMarkers markers;
  if (!ReadJpegMarkers(data, size, false, markers)) return false;
  *width = markers.width;
  *height = markers.height;
  return true;
}

#ifdef _WIN32
constexpr DecodeFn* kDecode = platform::DecodeWithSystemLoader;
constexpr DecodeRegionFn* kDecodeRegion = nullptr;
constexpr DecodeWholeFn* kDecodeWhole = nullptr;
#else
struct HandleClose {
  void operator()(void* handle) const { tjDestroy(handle); }
};

// TurboJPEG refuses some headers libjpeg reads (a subsampling or colour
// space it cannot name); every decoder of the kind asks it first.
bool TurboReadsHeader(void* handle, const std::uint8_t* data, std::size_t size, int* width,
                      int* height, int* colorspace) {
  int subsampling = 0;
  return tjDecompressHeader3(handle, data, static_cast<unsigned long>(size), width, height,
                             &subsampling, colorspace) == 0;
}

// Whether a file of four components stores its inks inverted (jpeg_inks.h).
bool InvertedInks(const std::uint8_t* data, std::size_t size) {
  JpegMarkers markers;
  return ReadJpegMarkers(data, size, true, markers) && markers.adobe;
}

// TurboJPEG names its failures only in text: libjpeg's JERR_OUT_OF_MEMORY
// reads "Insufficient memory (case N)", TurboJPEG's own allocations "...:
// Memory allocation failure". Anything else is the data's fault.
bool TurboRanOutOfMemory(void* handle) {
  const std::string_view text = tjGetErrorStr2(handle);
  return text.find("Insufficient memory") != std::string_view::npos ||
         text.find("Memory allocation failure") != std::string_view::npos;
}

DecodeCause TurboFailure(void* handle) {
  return TurboRanOutOfMemory(handle) ? DecodeCause::kNoMemory : DecodeCause::kDamaged;
}

std::unique_ptr<platform::Picture> DecodeJpeg(const std::uint8_t* data, std::size_t size,
                                              DecodeCause& cause) {
  cause = DecodeCause::kDamaged;
  if (size > std::numeric_limits<unsigned long>::max()) return nullptr;
  std::unique_ptr<void, HandleClose> handle(tjInitDecompress());
  if (!handle) {
    cause = DecodeCause::kNoMemory;
    return nullptr;
  }
  int width = 0, height = 0, colorspace = 0;
  if (!TurboReadsHeader(handle.get(), data, size, &width, &height, &colorspace)) {
    cause = TurboFailure(handle.get());
    return nullptr;
  }
  std::unique_ptr<platform::Picture> picture = platform::NewPicture(width, height, cause);
  if (!picture) return nullptr;
  // A warning means damaged or truncated data: the picture would be partly
  // invented. Progressive files with absurd scan counts are refused too.
  const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
  const bool inks = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
  std::uint8_t* const rgba = platform::MutableRgba(*picture);
  if (tjDecompress2(handle.get(), data, static_cast<unsigned long>(size), rgba, width, width * 4,
                    height, inks ? TJPF_CMYK : TJPF_RGBA, flags) != 0) {
    cause = TurboFailure(handle.get());
    return nullptr;
  }
  if (inks) {
    InksToRgba(rgba, static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
               InvertedInks(data, size));
  }
  return picture;
}
constexpr DecodeFn* kDecode = DecodeJpeg;

// ---- The region decoder ----------------------------------------------------
//
// The same pixels as DecodeJpeg: TurboJPEG's defaults are the accurate
// integer DCT and fancy upsampling, and with TJFLAG_STOPONWARNING any
// warning is damage. Rows are read from the top (never skipped, so the
// upsampler's context rows are the whole decode's) up to the last row shown,
// and the columns are cropped to whole iMCUs around the region.

// libjpeg reports errors by calling error_exit, which must not return: it
// jumps back to Guarded. Warnings (message level -1) jump as well.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  bool noMemory;
};

struct JpegRun {
  jpeg_decompress_struct info;
  JpegErrors errors;
  const std::uint8_t* data;
  unsigned long size;
  // The rows to read and the columns to keep, in the picture's coordinates.
  Rect shown;
  JDIMENSION cropLeft;
  JDIMENSION cropWidth;
  bool toEnd;             // read the file on to its end marker, as tjDecompress2 does
  bool inks;              // four components, decoded as CMYK
  bool inverted;          // stored with an Adobe marker
  std::uint8_t* scratch;  // one decoded row of cropWidth pixels; null when rows go straight out
  Pixel32* out;           // the region's rows
};

[[noreturn]] void OnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  errors->noMemory = info->err->msg_code == JERR_OUT_OF_MEMORY;
  std::longjmp(errors->jump, 1);
}

void OnMessage(j_common_ptr info, int level) {
  if (level < 0) std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void NoOutput(j_common_ptr) {}

// The one place that catches libjpeg's jumps. A step holds no object with a
// destructor, so jumping out of it skips none; false when libjpeg gave up.
bool Guarded(JpegRun& run, void (*step)(JpegRun&)) {
  if (setjmp(run.errors.jump) != 0) return false;
  step(run);
  return true;
}

void ReadHeader(JpegRun& run) {
  jpeg_create_decompress(&run.info);
  jpeg_mem_src(&run.info, run.data, run.size);
  jpeg_read_header(&run.info, TRUE);
}

// The word order of 0x00RRGGBB in memory; the fourth byte is cleared after.
constexpr J_COLOR_SPACE kWordOrder =
    std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// Fancy upsampling reads one chroma sample beyond each pixel's, which a
// crop does not hold at its own edges: a margin of the widest iMCU (4 x 8
// pixels) keeps every kept column clear of them.
constexpr JDIMENSION kCropMargin = 32;

void Start(JpegRun& run) {
  run.inks = run.info.jpeg_color_space == JCS_CMYK || run.info.jpeg_color_space == JCS_YCCK;
  run.inverted = run.info.saw_Adobe_marker != FALSE;
  run.info.out_color_space = run.inks ? JCS_CMYK : kWordOrder;
  run.info.dct_method = JDCT_ISLOW;
  run.info.do_fancy_upsampling = TRUE;
  jpeg_start_decompress(&run.info);
  const JDIMENSION width = run.info.output_width;
  run.cropLeft =
      static_cast<JDIMENSION>(run.shown.left) - std::min<JDIMENSION>(run.shown.left, kCropMargin);
  run.cropWidth =
      std::min<JDIMENSION>(width, static_cast<JDIMENSION>(run.shown.right) + kCropMargin) -
      run.cropLeft;
  if (run.cropWidth != width) jpeg_crop_scanline(&run.info, &run.cropLeft, &run.cropWidth);
}

// The most rows asked of libjpeg at once: up to an iMCU row's worth saves
// it copying rows of a group out one at a time.
constexpr int kRowsAtOnce = 16;

// Rows whose columns are all shown are decoded in place, without scratch,
// several at once; the rows above the shown ones go through the first.
void ReadRows(JpegRun& run) {
  const std::size_t shownWidth = static_cast<std::size_t>(run.shown.right - run.shown.left);
  const std::size_t skipped = 4 * (static_cast<JDIMENSION>(run.shown.left) - run.cropLeft);
  JSAMPROW rows[kRowsAtOnce];
  while (run.info.output_scanline < static_cast<JDIMENSION>(run.shown.bottom)) {
    const auto y = static_cast<std::int32_t>(run.info.output_scanline);
    Pixel32* out = run.out + static_cast<std::size_t>(std::max(y - run.shown.top, 0)) * shownWidth;
    int asked = 1;
    if (run.scratch != nullptr) {
      rows[0] = run.scratch;
    } else {
      if (y >= run.shown.top) asked = std::min(kRowsAtOnce, run.shown.bottom - y);
      for (int i = 0; i < asked; ++i) {
        rows[i] = reinterpret_cast<JSAMPROW>(out + static_cast<std::size_t>(i) * shownWidth);
      }
    }
    // The memory source never suspends: no row given is an error.
    const JDIMENSION read = jpeg_read_scanlines(&run.info, rows, static_cast<JDIMENSION>(asked));
    if (read == 0) ERREXIT(&run.info, JERR_INPUT_EMPTY);
    if (y < run.shown.top) continue;
    if (run.scratch != nullptr) std::memcpy(out, run.scratch + skipped, 4 * shownWidth);
    if (run.inks) {
      InksToWords(out, read * shownWidth, run.inverted);
    } else {
      for (std::size_t x = 0, n = read * shownWidth; x < n; ++x) out[x] &= 0x00FFFFFFu;
    }
  }
  // Past the last row only the end marker remains; a warning there is damage.
  if (run.toEnd) {
    jpeg_finish_decompress(&run.info);
  } else {
    jpeg_abort_decompress(&run.info);
  }
}

struct RunDestroy {
  void operator()(JpegRun* run) const { jpeg_destroy_decompress(&run->info); }
};

RegionResult Failed(const JpegRun& run) {
  return run.errors.noMemory ? RegionResult::kNoMemory : RegionResult::kDamaged;
}

// The rows of wanted cut to the picture, into the buffer place gives; the
// picture's size is set once the header is read. Nothing is placed when
// nothing is shown.
RegionResult DecodeJpegRows(const std::uint8_t* data, std::size_t size, const Rect& wanted,
                            bool toEnd, Size& picture, const PlaceRows& place) {
  if (size > std::numeric_limits<unsigned long>::max()) return RegionResult::kDamaged;
  JpegRun run{};
  run.info.err = jpeg_std_error(&run.errors.manager);
  run.errors.manager.error_exit = OnError;
  run.errors.manager.emit_message = OnMessage;
  run.errors.manager.output_message = NoOutput;
  run.data = data;
  run.size = static_cast<unsigned long>(size);
  run.toEnd = toEnd;
  // Destroys what jpeg_create_decompress made, also after a failure in it.
  std::unique_ptr<JpegRun, RunDestroy> owner(&run);
  if (!Guarded(run, ReadHeader)) return Failed(run);
  const std::int64_t width = run.info.image_width;
  const std::int64_t height = run.info.image_height;
  if (!platform::PictureSizeAllowed(width, height)) return RegionResult::kTooLarge;
  // Progressive and multi-scan files keep every coefficient of the picture
  // until their last scan: a region saves nothing.
  if (jpeg_has_multiple_scans(&run.info)) return RegionResult::kWhole;
  picture = Size{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  run.shown = Rect{std::max(wanted.left, 0), std::max(wanted.top, 0),
                   static_cast<std::int32_t>(std::min<std::int64_t>(wanted.right, width)),
                   static_cast<std::int32_t>(std::min<std::int64_t>(wanted.bottom, height))};
  if (run.shown.IsEmpty()) return RegionResult::kDecoded;
  if (!Guarded(run, Start)) return Failed(run);
  std::unique_ptr<std::uint8_t[]> scratch;
  const auto shownWidth = static_cast<JDIMENSION>(run.shown.right - run.shown.left);
  if (run.cropLeft != static_cast<JDIMENSION>(run.shown.left) || run.cropWidth != shownWidth) {
    scratch = platform::TryAllocArray<std::uint8_t>(std::size_t{4} * run.cropWidth);
    if (!scratch) return RegionResult::kNoMemory;
  }
  run.scratch = scratch.get();
  run.out = place(run.shown);
  if (run.out == nullptr) return RegionResult::kNoMemory;
  if (!Guarded(run, ReadRows)) return Failed(run);
  return RegionResult::kDecoded;
}

// What the whole decoder's header reading gives, so that the region and
// straight decoders refuse what it refuses: kDecoded when TurboJPEG reads the
// header.
RegionResult TurboHeader(const std::uint8_t* data, std::size_t size) {
  if (size > std::numeric_limits<unsigned long>::max()) return RegionResult::kDamaged;
  std::unique_ptr<void, HandleClose> handle(tjInitDecompress());
  if (!handle) return RegionResult::kNoMemory;
  int width = 0, height = 0, colorspace = 0;
  if (TurboReadsHeader(handle.get(), data, size, &width, &height, &colorspace)) {
    return RegionResult::kDecoded;
  }
  return TurboRanOutOfMemory(handle.get()) ? RegionResult::kNoMemory : RegionResult::kDamaged;
}

RegionResult DecodeJpegRegion(const std::uint8_t* data, std::size_t size, const Rect& wanted,
                              RegionPixels& out) {
  out = RegionPixels{};
  if (const RegionResult header = TurboHeader(data, size); header != RegionResult::kDecoded) {
    return header;
  }
  return RegionFromRows(
      [&](Size& picture, const PlaceRows& place) {
        return DecodeJpegRows(data, size, wanted, false, picture, place);
      },
      out);
}

// Refuses what DecodeJpeg refuses: what TurboJPEG's header reader refuses,
// any warning (both stop at the first), and damage up to the end marker,
// which both read on to; multi-scan files go to DecodeJpeg itself.
RegionResult DecodeJpegWhole(const std::uint8_t* data, std::size_t size,
                             const PictureTarget& target) {
  if (const RegionResult header = TurboHeader(data, size); header != RegionResult::kDecoded) {
    return header;
  }
  Size picture;
  const Rect whole{0, 0, std::numeric_limits<std::int32_t>::max(),
                   std::numeric_limits<std::int32_t>::max()};
  return DecodeJpegRows(data, size, whole, true, picture, [&target](const Rect& shown) {
    return target(shown.right - shown.left, shown.bottom - shown.top);
  });
}
constexpr DecodeRegionFn* kDecodeRegion = DecodeJpegRegion;
constexpr DecodeWholeFn* kDecodeWhole = DecodeJpegWhole;
#endif

}  // namespace

constinit const PictureKindEntry kJpegKind{PictureFormat::kJpeg,
                                           "jpeg",
                                           {"\xFF\xD8\xFF"sv},
                                           {},
                                           false,
                                           JpegSize,
                                           JpegInkForm,
                                           kDecode,
                                           nullptr,
                                           kDecodeRegion,
                                           kDecodeWhole};

}  // namespace dusk::codecs
