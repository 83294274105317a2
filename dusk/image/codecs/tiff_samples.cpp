/*
 * Turns one row of stored samples into packed pixels by one of two ways. ConvertRow first offers
 * the row to CopyRgb8, which writes the words at once when the layout allows it; otherwise
 * GatherAll interleaves the channels at 8 bits in scratch, and Shade makes a colour of each
 * pixel's group before premultiplied alpha is divided out. The depth is a template argument of the
 * inner loops, so it is chosen once a channel rather than once a sample. Nothing is kept between
 * calls: scratch and output belong to the caller.
 */
#include "dusk/image/codecs/tiff_samples.h"

#include <cstring>

#include "dusk/image/codecs/cmyk.h"

namespace dusk::codecs::tiff {
namespace {

// The index-th sample of a row: 8 and 16 bits as bytes and native words
// (libtiff swaps 16-bit samples into the machine's order), other depths
// packed from the most significant bit of each byte.
template <int kBits>
std::uint32_t Fetch(const std::uint8_t* row, std::size_t index, int bits) {
  // kBits is 8, 16 or 0; 0 means the depth is the one passed in bits.
  if constexpr (kBits == 8) {
    return row[index];
  } else if constexpr (kBits == 16) {
    std::uint16_t v;
    // Copied rather than read through a cast, as the row need not be aligned for 16-bit words.
    std::memcpy(&v, row + 2 * index, 2);
    return v;
  } else {
    const std::size_t bit = index * static_cast<std::size_t>(bits);
    const std::uint8_t* p = row + bit / 8;
    const int lead = static_cast<int>(bit % 8);
    // Only the bytes the sample touches are read. At 12 bits, sample 1 starts at bit 12: p is byte
    // 1, lead is 4, two bytes are read, the shift is 16 - 4 - 12 = 0 and the mask drops the 4
    // leading bits.
    const int bytes = (lead + bits + 7) / 8;
    std::uint32_t word = 0;
    for (int i = 0; i < bytes; ++i) word = word << 8 | p[i];
    return (word >> (bytes * 8 - lead - bits)) & ((std::uint32_t{1} << bits) - 1);
  }
}

// One channel of count pixels into every channels-th byte of out. A
// palette's indices stay indices.
template <int kBits>
void Gather(const SampleLayout& layout, const std::uint8_t* const* planes, std::size_t count,
            int channel, std::uint8_t* out) {
  const int channels = layout.Channels();
  const std::uint8_t* row = planes[layout.separate ? channel : 0];
  // Interleaved, the step is all the stored samples, so extra ones that are not channels are
  // passed over.
  const std::size_t step = layout.separate ? 1 : static_cast<std::size_t>(layout.samplesPerPixel);
  const std::size_t first = layout.separate ? 0 : static_cast<std::size_t>(channel);
  // A 4-bit index 5 scaled like a colour would become 85 and pick another entry. Alpha beside an
  // index is still scaled.
  const bool index = layout.model == Model::kPalette && channel == 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t v = Fetch<kBits>(row, i * step + first, layout.bits);
    out[i * channels] = kBits == 8 || index ? static_cast<std::uint8_t>(v) : ToByte(v, layout.bits);
  }
}

void GatherAll(const SampleLayout& layout, const std::uint8_t* const* planes, std::size_t count,
               std::uint8_t* scratch) {
  for (int c = 0; c < layout.Channels(); ++c) {
    if (layout.bits == 8) {
      Gather<8>(layout, planes, count, c, scratch + c);
    } else if (layout.bits == 16) {
      Gather<16>(layout, planes, count, c, scratch + c);
    } else {
      Gather<0>(layout, planes, count, c, scratch + c);
    }
  }
}

// The colour of one pixel's gathered samples.
void Shade(const SampleLayout& layout, const std::uint8_t* s, std::uint8_t* out) {
  switch (layout.model) {
    case Model::kGray:
      out[0] = out[1] = out[2] = s[0];
      break;
    case Model::kGrayMinIsWhite:
      out[0] = out[1] = out[2] = static_cast<std::uint8_t>(255 - s[0]);
      break;
    case Model::kPalette:
      // One byte cannot index past the palette's 256 entries.
      std::memcpy(out, layout.palette.data() + 3 * s[0], 3);
      break;
    case Model::kRgb:
      std::memcpy(out, s, 3);
      break;
    case Model::kCmyk:
      for (int i = 0; i < 3; ++i) out[i] = InkToLight(s[i], s[3]);
      break;
  }
}

// The common form, 8-bit RGB(A) interleaved with straight alpha or none,
// copied without the gathering pass.
bool CopyRgb8(const SampleLayout& layout, const std::uint8_t* row, std::size_t count,
              Pixel32* argb) {
  if (layout.bits != 8 || layout.separate || layout.model != Model::kRgb ||
      layout.alpha == Alpha::kPremultiplied) {
    return false;
  }
  const std::size_t step = static_cast<std::size_t>(layout.samplesPerPixel);
  const auto rgb = [](const std::uint8_t* p) {
    return Pixel32{p[0]} << 16 | Pixel32{p[1]} << 8 | p[2];
  };
  if (layout.alpha == Alpha::kStraight) {
    for (std::size_t i = 0; i < count; ++i, row += step) argb[i] = Pixel32{row[3]} << 24 | rgb(row);
  } else {
    for (std::size_t i = 0; i < count; ++i, row += step) argb[i] = 0xFF000000u | rgb(row);
  }
  return true;
}

}  // namespace

int SampleLayout::Channels() const {
  // RGB with an extra sample that is not alpha has 3 channels though samplesPerPixel is 4.
  const int colour = model == Model::kRgb ? 3 : model == Model::kCmyk ? 4 : 1;
  return colour + (alpha == Alpha::kNone ? 0 : 1);
}

void ConvertRow(const SampleLayout& layout, const std::uint8_t* const* planes, std::size_t count,
                std::uint8_t* scratch, Pixel32* argb) {
  if (CopyRgb8(layout, planes[0], count, argb)) return;
  GatherAll(layout, planes, count, scratch);
  const int channels = layout.Channels();
  const int alphaAt = channels - 1;
  for (std::size_t i = 0; i < count; ++i, scratch += channels) {
    std::uint8_t rgb[3] = {};
    Shade(layout, scratch, rgb);
    const std::uint8_t a = layout.alpha == Alpha::kNone ? 255 : scratch[alphaAt];
    // This comes after Shade, so it divides the finished colour and not the stored samples.
    if (layout.alpha == Alpha::kPremultiplied) {
      for (std::uint8_t& v : rgb) v = Unpremultiply(v, a);
    }
    argb[i] = Pixel32{a} << 24 | Pixel32{rgb[0]} << 16 | Pixel32{rgb[1]} << 8 | rgb[2];
  }
}

}  // namespace dusk::codecs::tiff
