// The GIF kind: its magic, the size its logical screen declares, and its
// decoder, giflib's, which reads the first frame on the logical screen (the
// system's picture loader on Windows, handed only GIFs with colours), and
// on POSIX its region decoder, which reads that frame's rows only as far as
// the last row shown.
#ifndef _WIN32
#include <gif_lib.h>
#endif

#include <algorithm>
#include <cstring>

#include "dusk/base/alloc.h"
#include "dusk/image/codecs/kinds.h"
#include "dusk/image/codecs/picture_codecs.h"
#include "dusk/image/codecs/picture_header.h"
#include "dusk/image/codecs/region_pixels.h"

namespace dusk::codecs {
namespace {

using namespace std::literals;

std::uint32_t Le16(const std::uint8_t* p) { return std::uint32_t{p[1]} << 8 | p[0]; }

bool GifSize(const std::uint8_t* data, std::size_t size, std::int64_t* width,
             std::int64_t* height) {
  if (size < 10) return false;
  *width = Le16(data + 6);
  *height = Le16(data + 8);
  return true;
}

}  // namespace
}  // namespace dusk::codecs

namespace dusk::platform {

bool GifFirstFrameHasColours(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kScreenEnd = 13;
  constexpr std::size_t kDescriptorSize = 10;
  if (data == nullptr || size < kScreenEnd || !codecs::HasMagic(codecs::kGifKind, data, size)) {
    return false;
  }
  if (data[10] & 0x80) return true;
  std::size_t at = kScreenEnd;
  while (at < size) {
    if (data[at] == 0x2C) return size - at >= kDescriptorSize && (data[at + 9] & 0x80) != 0;
    if (data[at] != 0x21 || size - at < 2) return false;
    at += 2;  // the introducer and the label, then sub-blocks up to an empty one
    while (at < size && data[at] != 0) at += std::size_t{data[at]} + 1;
    ++at;
  }
  return false;
}

namespace {

using codecs::DecodeCause;

#ifdef _WIN32
// A GIF without colours makes the system's GIF decoder read a missing palette.
std::unique_ptr<Picture> DecodeGif(const std::uint8_t* data, std::size_t size, DecodeCause& cause) {
  if (!GifFirstFrameHasColours(data, size)) {
    cause = DecodeCause::kDamaged;
    return nullptr;
  }
  return DecodeWithSystemLoader(data, size, cause);
}
#else

struct Source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
};

int ReadBytes(GifFileType* gif, GifByteType* out, int count) {
  auto* src = static_cast<Source*>(gif->UserData);
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), src->size - src->at);
  // An empty file may come as a null pointer, which memcpy may not be given.
  if (n != 0) std::memcpy(out, src->data + src->at, n);
  src->at += n;
  return static_cast<int>(n);
}

struct GifClose {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

// The transparent index of a graphic control block, or -1.
int TransparentIndex(const GifByteType* block) {
  if (block == nullptr || block[0] < 4 || (block[1] & 1) == 0) return -1;
  return block[4];
}

bool SkipExtension(GifFileType* gif, int* transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE) *transparent = TransparentIndex(block);
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
  }
  return true;
}

// The rows of an interlaced frame come in four passes.
std::int64_t FrameRow(std::int64_t n, std::int64_t height, bool interlaced) {
  if (!interlaced) return n;
  const std::int64_t starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    std::int64_t rows = (height - starts[pass] + steps[pass] - 1) / steps[pass];
    if (rows < 0) rows = 0;
    if (n < rows) return starts[pass] + n * steps[pass];
    n -= rows;
  }
  return -1;
}

using GifHandle = std::unique_ptr<GifFileType, GifClose>;

// giflib tells lack of memory apart from damage in its error code.
DecodeCause GifFailure(int error) {
  return error == D_GIF_ERR_NOT_ENOUGH_MEM ? DecodeCause::kNoMemory : DecodeCause::kDamaged;
}

// DGifOpen says "no screen descriptor" also when it had no memory for the
// global colour table; with the descriptor and its table whole in the file
// (and the signature right), nothing else can have failed.
DecodeCause OpenFailure(const Source& source, int error) {
  constexpr std::size_t kScreenEnd = 13;
  if (error != D_GIF_ERR_NO_SCRN_DSCR || source.size < kScreenEnd) return GifFailure(error);
  const std::uint8_t flags = source.data[10];
  const std::size_t table = (flags & 0x80) != 0 ? std::size_t{3} << ((flags & 0x07) + 1) : 0;
  return source.size - kScreenEnd >= table ? DecodeCause::kNoMemory : DecodeCause::kDamaged;
}

// Opens the file and reads up to the descriptor of its first frame, taking
// the transparent index from the extensions before it: kDecoded when it is
// there.
DecodeCause OpenFirstFrame(Source& source, GifHandle& gif, int* transparent) {
  int error = 0;
  gif.reset(DGifOpen(&source, ReadBytes, &error));
  if (!gif) return OpenFailure(source, error);
  if (!PictureSizeAllowed(gif->SWidth, gif->SHeight)) {
    return gif->SWidth < 1 || gif->SHeight < 1 ? DecodeCause::kDamaged : DecodeCause::kTooLarge;
  }
  *transparent = -1;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) != GIF_OK) return GifFailure(gif->Error);
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif.get()) != GIF_OK) return GifFailure(gif->Error);
      const bool ok = gif->Image.Width > 0 && gif->Image.Height > 0;
      return ok ? DecodeCause::kDecoded : DecodeCause::kDamaged;
    }
    if (type != EXTENSION_RECORD_TYPE) return DecodeCause::kDamaged;  // the end before any frame
    if (!SkipExtension(gif.get(), transparent)) return GifFailure(gif->Error);
  }
}

// Reads the frame's lines in their stored order into line (a frame's width)
// until every frame row of [first, end) has come, handing each of those to
// use(row, line), which returns false when it has no memory for it. The
// data is read no further than the last of them.
template <typename Use>
DecodeCause ReadFrameRows(GifFileType* gif, GifPixelType* line, std::int64_t first,
                          std::int64_t end, Use use) {
  const GifImageDesc& desc = gif->Image;
  for (std::int64_t n = 0, seen = 0; n < desc.Height && seen < end - first; ++n) {
    if (DGifGetLine(gif, line, desc.Width) != GIF_OK) return GifFailure(gif->Error);
    const std::int64_t r = FrameRow(n, desc.Height, desc.Interlace);
    if (r < first || r >= end) continue;
    if (!use(r, line)) return DecodeCause::kNoMemory;
    ++seen;
  }
  return DecodeCause::kDecoded;
}

// The part of the first frame that lies on the screen: the frame rows above
// the screen's bottom, cut to the screen's columns. Each row is allocated
// once its data has been read, so a short file never costs the memory its
// header claims, and the data is read no further than the last of those
// rows, so a frame far larger than the screen costs what the screen does.
class FrameOnScreen {
 public:
  DecodeCause Read(GifFileType* gif, std::int64_t screenWidth, std::int64_t screenHeight) {
    const GifImageDesc& desc = gif->Image;
    // GIF places frames at unsigned offsets: only the right and bottom cut.
    columns_ = std::clamp<std::int64_t>(screenWidth - desc.Left, 0, desc.Width);
    rows_ = std::clamp<std::int64_t>(screenHeight - desc.Top, 0, desc.Height);
    if (columns_ == 0 || rows_ == 0) {
      columns_ = rows_ = 0;
      return DecodeCause::kDecoded;
    }
    lines_ = TryAllocArray<std::unique_ptr<GifPixelType[]> >(static_cast<std::size_t>(rows_));
    auto line = TryAllocArray<GifPixelType>(static_cast<std::size_t>(desc.Width));
    if (!lines_ || !line) return DecodeCause::kNoMemory;
    return ReadFrameRows(gif, line.get(), 0, rows_, [&](std::int64_t r, const GifPixelType* in) {
      lines_[r] = TryAllocArray<GifPixelType>(static_cast<std::size_t>(columns_));
      if (!lines_[r]) return false;
      std::memcpy(lines_[r].get(), in, static_cast<std::size_t>(columns_));
      return true;
    });
  }
  // Frame rows 0 to Rows() - 1 lie on the screen, each with Columns() pixels.
  std::int64_t Rows() const { return rows_; }
  std::int64_t Columns() const { return columns_; }
  const GifPixelType* Row(std::int64_t r) const { return lines_[r].get(); }

 private:
  std::int64_t rows_ = 0;
  std::int64_t columns_ = 0;
  std::unique_ptr<std::unique_ptr<GifPixelType[]>[]> lines_;
};

const ColorMapObject* FrameColors(const GifFileType* gif) {
  return gif->Image.ColorMap != nullptr ? gif->Image.ColorMap : gif->SColorMap;
}

// The first frame on its screen; uncovered pixels stay transparent.
std::unique_ptr<Picture> ReadFrame(GifFileType* gif, int transparent, DecodeCause& cause) {
  FrameOnScreen frame;
  cause = frame.Read(gif, gif->SWidth, gif->SHeight);
  if (cause != DecodeCause::kDecoded) return nullptr;
  std::unique_ptr<Picture> picture = NewPicture(gif->SWidth, gif->SHeight, cause);
  if (!picture) return nullptr;
  const std::int64_t w = picture->Width(), h = picture->Height();
  std::uint8_t* rgba = MutableRgba(*picture);
  std::memset(rgba, 0, static_cast<std::size_t>(w * h * 4));
  const GifImageDesc& desc = gif->Image;
  const ColorMapObject* map = FrameColors(gif);
  for (std::int64_t r = 0; r < frame.Rows(); ++r) {
    const GifPixelType* line = frame.Row(r);
    std::uint8_t* p = rgba + ((desc.Top + r) * w + desc.Left) * 4;
    for (std::int64_t i = 0; i < frame.Columns(); ++i, p += 4) {
      const int index = line[i];
      if (index == transparent) continue;
      if (map != nullptr && index < map->ColorCount) {
        p[0] = map->Colors[index].Red;
        p[1] = map->Colors[index].Green;
        p[2] = map->Colors[index].Blue;
      } else {
        p[0] = p[1] = p[2] = 0;
      }
      p[3] = 255;
    }
  }
  return picture;
}

std::unique_ptr<Picture> DecodeGif(const std::uint8_t* data, std::size_t size, DecodeCause& cause) {
  Source source{data, size};
  GifHandle gif;
  int transparent = -1;
  cause = OpenFirstFrame(source, gif, &transparent);
  if (cause != DecodeCause::kDecoded) return nullptr;
  return ReadFrame(gif.get(), transparent, cause);
}

// A pixel of the first frame as Load leaves it: drawn over black, alpha 0.
Pixel32 OverBlack(const ColorMapObject* map, int index, int transparent) {
  if (index == transparent || map == nullptr || index >= map->ColorCount) return 0;
  const GifColorType& c = map->Colors[index];
  return Pixel32{c.Red} << 16 | Pixel32{c.Green} << 8 | c.Blue;
}

// The frame's pixels that lie on the shown rectangle, which lies on the screen.
DecodeCause DrawShown(GifFileType* gif, int transparent, codecs::RegionPixels& region) {
  const GifImageDesc& desc = gif->Image;
  const Rect& s = region.shown;
  const std::int64_t first = std::max<std::int64_t>(0, std::int64_t{s.top} - desc.Top);
  const std::int64_t end = std::min<std::int64_t>(desc.Height, std::int64_t{s.bottom} - desc.Top);
  const std::int64_t from = std::max<std::int64_t>(0, std::int64_t{s.left} - desc.Left);
  const std::int64_t to = std::min<std::int64_t>(desc.Width, std::int64_t{s.right} - desc.Left);
  if (first >= end || from >= to) return DecodeCause::kDecoded;
  auto line = TryAllocArray<GifPixelType>(static_cast<std::size_t>(desc.Width));
  if (!line) return DecodeCause::kNoMemory;
  const ColorMapObject* map = FrameColors(gif);
  const std::int64_t width = codecs::ShownWidth(region);
  return ReadFrameRows(gif, line.get(), first, end, [&](std::int64_t r, const GifPixelType* in) {
    Pixel32* out =
        region.pixels.get() + (desc.Top + r - s.top) * width + (desc.Left + from - s.left);
    for (std::int64_t c = from; c < to; ++c) *out++ = OverBlack(map, in[c], transparent);
    return true;
  });
}

codecs::RegionResult DecodeGifRegion(const std::uint8_t* data, std::size_t size, const Rect& wanted,
                                     codecs::RegionPixels& out) {
  using codecs::RegionResult;
  out = {};
  Source source{data, size};
  GifHandle gif;
  int transparent = -1;
  const DecodeCause opened = OpenFirstFrame(source, gif, &transparent);
  if (opened != DecodeCause::kDecoded) return codecs::RegionResultOf(opened);
  codecs::RegionPixels region;
  if (!codecs::StartRegion(region, gif->SWidth, gif->SHeight, wanted)) {
    return RegionResult::kNoMemory;
  }
  const DecodeCause drawn = DrawShown(gif.get(), transparent, region);
  if (drawn != DecodeCause::kDecoded) return codecs::RegionResultOf(drawn);
  out = std::move(region);
  return RegionResult::kDecoded;
}
#endif

}  // namespace
}  // namespace dusk::platform

namespace dusk::codecs {

constinit const PictureKindEntry kGifKind{PictureFormat::kGif,
                                          "gif",
                                          {"GIF87a"sv, "GIF89a"sv},
                                          {},
                                          true,
                                          GifSize,
                                          nullptr,
                                          platform::DecodeGif,
                                          nullptr,
#ifdef _WIN32
                                          nullptr,
#else
                                          platform::DecodeGifRegion,
#endif
                                          nullptr};

}  // namespace dusk::codecs
