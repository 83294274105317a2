/*
 * Turns the first page of a TIFF held in memory into rows of 32-bit pixels and pushes them into a
 * RowSink. Decode checks the declared size, opens the file through libtiff and settles a
 * SampleLayout, which then stays unchanged while ReadRows works out the strips or tiles and walks
 * down them. One Band is filled and converted at a time, so raw samples are held for a single row
 * of chunks, not for the picture. The Report shared with libtiff's handlers carries errors that
 * return values alone would not show.
 */
#include "dusk/image/codecs/tiff_decode.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "dusk/base/alloc.h"
#include "dusk/base/picture_size.h"
#include "dusk/image/codecs/tiff_header.h"
#include "dusk/image/codecs/tiff_memory.h"
#include "dusk/image/codecs/tiff_samples.h"

namespace dusk::codecs::tiff {
namespace {

// The colour model and the depths it is read at. A JPEG-compressed YCbCr
// picture is read as RGB through libtiff's own conversion.
std::optional<Model> ModelOf(TIFF* tif, std::uint16_t photometric, std::uint16_t bits) {
  std::uint16_t compression = COMPRESSION_NONE, inkSet = INKSET_CMYK;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inkSet);
  switch (photometric) {
    case PHOTOMETRIC_MINISBLACK:
      return Model::kGray;
    case PHOTOMETRIC_MINISWHITE:
      return Model::kGrayMinIsWhite;
    case PHOTOMETRIC_PALETTE:
      // Caps the palette at 256 entries, the most that ReadPalette then copies.
      if (bits > 8) return std::nullopt;
      return Model::kPalette;
    case PHOTOMETRIC_RGB:
      return Model::kRgb;
    case PHOTOMETRIC_SEPARATED:
      if (inkSet != INKSET_CMYK) return std::nullopt;
      return Model::kCmyk;
    case PHOTOMETRIC_YCBCR:
      // The colour mode must be set before strip sizes are asked for or data is read, since from
      // here on the samples count as three full RGB values per pixel.
      if (compression != COMPRESSION_JPEG || bits != 8 ||
          !TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB)) {
        return std::nullopt;
      }
      return Model::kRgb;
    default:
      return std::nullopt;
  }
}

// The palette's 16-bit entries at 8 bits.
bool ReadPalette(TIFF* tif, SampleLayout& layout) {
  // The three arrays belong to libtiff and live only as long as the handle, so the entries are
  // copied into the layout.
  std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) return false;
  // One entry for each value a sample can take: 4 bits give 16 entries, stored as 48 bytes in red,
  // green, blue order.
  const int entries = 1 << layout.bits;
  for (int i = 0; i < entries; ++i) {
    layout.palette[3 * i] = ToByte(red[i], 16);
    layout.palette[3 * i + 1] = ToByte(green[i], 16);
    layout.palette[3 * i + 2] = ToByte(blue[i], 16);
  }
  return true;
}

// The first extra sample is alpha when ExtraSamples says so; others are
// left unread.
Alpha AlphaOf(TIFF* tif, int extra) {
  // extra is the number of samples beyond the colour ones, 1 for RGB stored with four samples.
  // With none left over, the tag is not even asked for.
  std::uint16_t count = 0;
  std::uint16_t* kinds = nullptr;
  if (extra < 1 || !TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) || count < 1) {
    return Alpha::kNone;
  }
  if (kinds[0] == EXTRASAMPLE_UNASSALPHA) return Alpha::kStraight;
  if (kinds[0] == EXTRASAMPLE_ASSOCALPHA) return Alpha::kPremultiplied;
  return Alpha::kNone;
}

std::optional<SampleLayout> LayoutOf(TIFF* tif) {
  std::uint16_t bits = 1, samples = 1, format = SAMPLEFORMAT_UINT, planar = PLANARCONFIG_CONTIG;
  std::uint16_t photometric = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  // Photometric has no default in libtiff, so a file without it is refused, while the tags above
  // fall back to theirs.
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) || bits < 1 || bits > 16 ||
      format != SAMPLEFORMAT_UINT) {
    return std::nullopt;
  }
  const std::optional<Model> model = ModelOf(tif, photometric, bits);
  if (!model) return std::nullopt;
  SampleLayout layout;
  layout.model = *model;
  layout.bits = bits;
  layout.samplesPerPixel = samples;
  // With one sample per pixel both planar settings store the same bytes, so that case takes the
  // simpler contiguous path.
  layout.separate = planar == PLANARCONFIG_SEPARATE && samples > 1;
  // Asked while alpha is still unset, so this counts the model's colour samples alone; what the
  // file has above it goes to AlphaOf as extra samples.
  const int colour = layout.Channels();
  if (samples < colour) return std::nullopt;
  layout.alpha = AlphaOf(tif, samples - colour);
  if (layout.model == Model::kPalette && !ReadPalette(tif, layout)) return std::nullopt;
  return layout;
}

// The chunks of the picture, strips or tiles: each chunkWidth x chunkHeight
// pixels (a strip is the picture's width), across x down of them a plane.
struct Chunks {
  bool tiles = false;
  std::uint32_t chunkWidth = 0, chunkHeight = 0;
  std::uint32_t across = 1, down = 1;
  std::size_t rowBytes = 0;    // one row of a chunk in one plane
  std::size_t chunkBytes = 0;  // rowBytes x chunkHeight
};

// rows x bytes, or nothing when it overflows.
std::optional<std::size_t> Times(std::uint64_t a, std::uint64_t b) {
  // Dividing the limit tests the product without forming it, and the zero check keeps the division
  // valid.
  if (b != 0 && a > std::numeric_limits<std::size_t>::max() / b) return std::nullopt;
  return static_cast<std::size_t>(a * b);
}

RegionResult ChunksOf(TIFF* tif, const SampleLayout& layout, std::uint32_t width,
                      std::uint32_t height, Chunks& chunks) {
  chunks.tiles = TIFFIsTiled(tif) != 0;
  if (chunks.tiles) {
    if (!TIFFGetField(tif, TIFFTAG_TILEWIDTH, &chunks.chunkWidth) ||
        !TIFFGetField(tif, TIFFTAG_TILELENGTH, &chunks.chunkHeight) || chunks.chunkWidth < 1 ||
        chunks.chunkHeight < 1) {
      return RegionResult::kDamaged;
    }
    // A tile is held whole, so it is held to the picture limit too.
    if (!platform::PictureSizeAllowed(chunks.chunkWidth, chunks.chunkHeight)) {
      return RegionResult::kTooLarge;
    }
  } else {
    chunks.chunkWidth = width;
    chunks.chunkHeight = height;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &chunks.chunkHeight);
    // A missing RowsPerStrip defaults to a huge value meaning one strip for the whole picture.
    // Cutting it to the height sizes the buffers by real rows, and replacing 0 keeps the divisions
    // below valid.
    if (chunks.chunkHeight < 1 || chunks.chunkHeight > height) chunks.chunkHeight = height;
  }
  // Rounds up without overflow, given a width and height of at least 1: 1000 pixels in tiles of
  // 256 give 999 / 256 + 1 = 4 across.
  chunks.across = (width - 1) / chunks.chunkWidth + 1;
  chunks.down = (height - 1) / chunks.chunkHeight + 1;
  const std::uint64_t rowBits = std::uint64_t{chunks.chunkWidth} *
                                static_cast<std::uint64_t>(layout.SamplesInPlane()) *
                                static_cast<std::uint64_t>(layout.bits);
  // Rows start on a byte boundary, so 10 one-bit samples take (10 + 7) / 8 = 2 bytes.
  chunks.rowBytes = static_cast<std::size_t>((rowBits + 7) / 8);
  const std::optional<std::size_t> bytes = Times(chunks.rowBytes, chunks.chunkHeight);
  if (!bytes) return RegionResult::kNoMemory;
  chunks.chunkBytes = *bytes;
  const std::uint64_t planes = layout.separate ? static_cast<std::uint64_t>(layout.Channels()) : 1;
  const std::uint64_t needed = std::uint64_t{chunks.across} * chunks.down * planes;
  const std::uint64_t stored = chunks.tiles ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  // Having fewer chunks than needed means some index would not exist. More is accepted, as
  // separate planes of unread extra samples add to the stored count.
  return stored < needed ? RegionResult::kDamaged : RegionResult::kDecoded;
}

// The buffers of one band (one row of chunks, in every plane) and the rows
// made of them.
class Band {
 public:
  // Layout and chunks are kept by reference and must outlive the band. Allocate has to succeed
  // before Read or Row is called.
  Band(TIFF* tif, const SampleLayout& layout, const Chunks& chunks, std::uint32_t width)
      : tif_(tif), layout_(layout), chunks_(chunks), width_(width) {}

  RegionResult Allocate();
  // Reads the chunks [first, last] of band `down` in every plane; false
  // when libtiff gives fewer bytes than a chunk holds.
  bool Read(std::uint32_t down, std::uint32_t rows, std::uint32_t first, std::uint32_t last);
  // Row r of the band, converted where chunks [first, last] lie.
  const Pixel32* Row(std::uint32_t r, std::uint32_t first, std::uint32_t last);

 private:
  // Only the planes of the samples shown are read.
  std::size_t Planes() const {
    return layout_.separate ? static_cast<std::size_t>(layout_.Channels()) : 1;
  }

  TIFF* tif_;
  const SampleLayout& layout_;
  const Chunks& chunks_;
  std::uint32_t width_;
  std::size_t bandBytes_ = 0;  // one plane's chunks of the band
  std::unique_ptr<std::uint8_t[]> data_;
  // Working space for ConvertRow, one byte per channel for each pixel of a chunk's width.
  std::unique_ptr<std::uint8_t[]> scratch_;
  // One picture-wide row, overwritten by each call of Row.
  std::unique_ptr<Pixel32[]> row_;
};

RegionResult Band::Allocate() {
  // Room is made for every chunk across, even when a region needs few, so that chunk k always sits
  // at k * chunkBytes.
  const std::optional<std::size_t> band = Times(chunks_.chunkBytes, chunks_.across);
  const std::optional<std::size_t> all = band ? Times(*band, Planes()) : std::nullopt;
  const std::optional<std::size_t> scratch =
      Times(chunks_.chunkWidth, static_cast<std::uint64_t>(layout_.Channels()));
  if (!all || !scratch) return RegionResult::kNoMemory;
  bandBytes_ = *band;
  data_ = platform::TryAllocArray<std::uint8_t>(*all);
  scratch_ = platform::TryAllocArray<std::uint8_t>(*scratch);
  row_ = platform::TryAllocArray<Pixel32>(width_);
  return data_ && scratch_ && row_ ? RegionResult::kDecoded : RegionResult::kNoMemory;
}

bool Band::Read(std::uint32_t down, std::uint32_t rows, std::uint32_t first, std::uint32_t last) {
  // A strip at the foot of the picture holds only the rows left.
  const std::size_t bytes = chunks_.tiles ? chunks_.chunkBytes : chunks_.rowBytes * rows;
  const std::uint32_t perPlane = chunks_.across * chunks_.down;
  for (std::size_t p = 0; p < Planes(); ++p) {
    for (std::uint32_t k = first; k <= last; ++k) {
      // Chunks are numbered left to right, then down, then plane after plane: with 4 across and 3
      // down, chunk 3 of band 2 in plane 1 is 12 + 8 + 3 = 23.
      const std::uint32_t index =
          static_cast<std::uint32_t>(p) * perPlane + down * chunks_.across + k;
      std::uint8_t* into = data_.get() + p * bandBytes_ + k * chunks_.chunkBytes;
      const tmsize_t read = chunks_.tiles
                                ? TIFFReadEncodedTile(tif_, index, into, chunks_.chunkBytes)
                                : TIFFReadEncodedStrip(tif_, index, into, bytes);
      if (read < 0 || static_cast<std::size_t>(read) < bytes) return false;
    }
  }
  return true;
}

// The result stays valid until the next call, and columns outside the chunks asked for hold
// nothing meaningful.
const Pixel32* Band::Row(std::uint32_t r, std::uint32_t first, std::uint32_t last) {
  const std::uint8_t* planes[5] = {};  // at most CMYK and alpha
  for (std::uint32_t k = first; k <= last; ++k) {
    const std::uint32_t x = k * chunks_.chunkWidth;
    // Leaves out the padding of the rightmost tile: at width 1000 with tiles of 256, chunk 3
    // starts at 768 and gives 232 pixels.
    const std::uint32_t count = std::min(chunks_.chunkWidth, width_ - x);
    const std::size_t at = k * chunks_.chunkBytes + r * chunks_.rowBytes;
    for (std::size_t p = 0; p < Planes(); ++p) {
      planes[p] = data_.get() + p * bandBytes_ + at;
    }
    ConvertRow(layout_, planes, count, scratch_.get(), row_.get() + x);
  }
  return row_.get();
}

// The rows and columns of the picture the sink is given.
struct Span {
  std::uint32_t left, top, right, bottom;
};

// Right and bottom are exclusive. Negative edges become 0 before the cast to unsigned, which would
// make them huge: -10 to 50 on a width of 40 gives 0 to 40. Nothing left gives all zeros, which
// ReadRows tests for.
Span SpanOf(const Rect* wanted, std::uint32_t width, std::uint32_t height) {
  if (wanted == nullptr) return {0, 0, width, height};
  const auto clamp = [](std::int32_t v, std::uint32_t most) {
    return v < 0 ? 0u : std::min(static_cast<std::uint32_t>(v), most);
  };
  const Span s{clamp(wanted->left, width), clamp(wanted->top, height), clamp(wanted->right, width),
               clamp(wanted->bottom, height)};
  return s.left < s.right && s.top < s.bottom ? s : Span{0, 0, 0, 0};
}

RegionResult ReadRows(TIFF* tif, const SampleLayout& layout, const Span& span, std::uint32_t width,
                      std::uint32_t height, Report& report, RowSink& sink) {
  Chunks chunks;
  RegionResult result = ChunksOf(tif, layout, width, height, chunks);
  if (result != RegionResult::kDecoded) return result;
  Band band(tif, layout, chunks, width);
  if ((result = band.Allocate()) != RegionResult::kDecoded) return result;
  if (!sink.Start(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height))) {
    return RegionResult::kNoMemory;
  }
  // From here on a libtiff warning counts as a failure too, since it may mean rows were filled in
  // instead of read.
  report.readingPixels = true;
  // The sink has been started and knows the picture's size even when no row follows. Leaving here
  // also keeps the - 1 below from wrapping at 0.
  if (span.top == span.bottom) return RegionResult::kDecoded;
  const std::uint32_t first = span.left / chunks.chunkWidth;
  // Columns 300 to 600 over tiles of 256 need chunks 1 to 599 / 256 = 2; for strips both are 0.
  const std::uint32_t last = (span.right - 1) / chunks.chunkWidth;
  for (std::uint32_t down = span.top / chunks.chunkHeight;
       down <= (span.bottom - 1) / chunks.chunkHeight; ++down) {
    const std::uint32_t top = down * chunks.chunkHeight;
    const std::uint32_t rows = std::min(chunks.chunkHeight, height - top);
    // A codec can report an error and still return a full count of bytes, so the report is checked
    // after each band, before its rows reach the sink.
    if (!band.Read(down, rows, first, last) || report.failed) {
      return report.noMemory ? RegionResult::kNoMemory : RegionResult::kDamaged;
    }
    // Row numbers within the band: for rows 100 to 200 and chunks of 64, band 1 starts at 64 and
    // gives rows 36 to 63, and band 3 starts at 192 and gives rows 0 to 7.
    const std::uint32_t from = std::max(top, span.top) - top;
    const std::uint32_t to = std::min(top + rows, span.bottom) - top;
    for (std::uint32_t r = from; r < to; ++r) {
      sink.Row(static_cast<std::int32_t>(top + r), band.Row(r, first, last),
               layout.alpha == Alpha::kNone);
    }
  }
  return RegionResult::kDecoded;
}

}  // namespace

RegionResult Decode(const std::uint8_t* data, std::size_t size, RowSink& sink, const Rect* wanted) {
  std::int64_t width = 0, height = 0;
  if (!DeclaredSize(data, size, &width, &height) || width < 1 || height < 1) {
    return RegionResult::kDamaged;
  }
  // Refuses an oversized picture before libtiff opens the file or any pixel buffer is asked for.
  if (!platform::PictureSizeAllowed(width, height)) return RegionResult::kTooLarge;
  // The open handle points to both file and report, so they are declared first and destroyed after
  // it.
  MemoryFile file{data, size};
  Report report;
  const TiffHandle tif = OpenInMemory(file, report);
  if (!tif) return report.noMemory ? RegionResult::kNoMemory : RegionResult::kDamaged;
  // libtiff reads the same directory the header reader did.
  std::uint32_t w = 0, h = 0;
  // The limit was checked on the header reader's numbers, so libtiff must agree with them before
  // they size any buffer.
  if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w) ||
      !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h) || w != width || h != height) {
    return RegionResult::kDamaged;
  }
  const std::optional<SampleLayout> layout = LayoutOf(tif.get());
  // A sample format or colour model this decoder does not read is reported as kDamaged as well.
  if (!layout) return RegionResult::kDamaged;
  return ReadRows(tif.get(), *layout, SpanOf(wanted, w, h), w, h, report, sink);
}

}  // namespace dusk::codecs::tiff
