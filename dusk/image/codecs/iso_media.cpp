#include "dusk/image/codecs/iso_media.h"

#include <cstring>

namespace dusk::codecs {
namespace {

constexpr std::uint32_t FourCc(const char (&c)[5]) {
  return std::uint32_t(std::uint8_t(c[0])) << 24 | std::uint32_t(std::uint8_t(c[1])) << 16 |
         std::uint32_t(std::uint8_t(c[2])) << 8 | std::uint8_t(c[3]);
}

// Big-endian fields from [at, end) of the bytes; a read past end gives 0
// and leaves ok false for good.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t at, std::size_t end)
      : data_(data), at_(at), end_(end) {}
  std::uint64_t Read(std::size_t bytes) {
    if (!ok_ || end_ - at_ < bytes) {
      ok_ = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i) v = v << 8 | data_[at_ + i];
    at_ += bytes;
    return v;
  }
  void Skip(std::size_t bytes) {
    if (!ok_ || end_ - at_ < bytes) {
      ok_ = false;
    } else {
      at_ += bytes;
    }
  }
  bool ok() const { return ok_; }

 private:
  const std::uint8_t* data_;
  std::size_t at_, end_;
  bool ok_ = true;
};

struct Span {
  std::size_t begin = 0, end = 0;
};

struct Box {
  std::uint32_t type = 0;
  Span body;
};

// The box that starts at `at` inside within, whose header and body must lie
// inside it: a 32-bit size (1: a 64-bit one follows the type; 0: to the end
// of within), then the type.
bool BoxAt(const std::uint8_t* data, Span within, std::size_t at, Box& box) {
  Reader header(data, at, within.end);
  std::uint64_t length = header.Read(4);
  box.type = static_cast<std::uint32_t>(header.Read(4));
  std::size_t headerSize = 8;
  if (length == 1) {
    length = header.Read(8);
    headerSize = 16;
  } else if (length == 0) {
    length = within.end - at;
  }
  if (!header.ok() || length < headerSize || length > within.end - at) return false;
  box.body = {at + headerSize, at + static_cast<std::size_t>(length)};
  return true;
}

// The first box of type among the boxes that fill within, up to the first
// that does not fit.
bool FindChild(const std::uint8_t* data, Span within, std::uint32_t type, Box& found) {
  Box box;
  for (std::size_t at = within.begin; BoxAt(data, within, at, box); at = box.body.end) {
    if (box.type == type) {
      found = box;
      return true;
    }
  }
  return false;
}

// The index-th box (from 1) of within, of type.
bool NthChildIs(const std::uint8_t* data, Span within, std::uint32_t index, std::uint32_t type,
                Box& found) {
  Box box;
  std::uint32_t n = 1;
  for (std::size_t at = within.begin; BoxAt(data, within, at, box); at = box.body.end, ++n) {
    if (n == index) {
      found = box;
      return box.type == type;
    }
  }
  return false;
}

// The ispe property's width and height, after its version and flags.
bool ReadExtents(const std::uint8_t* data, const Box& ispe, IsoSize& out) {
  Reader r(data, ispe.body.begin, ispe.body.end);
  r.Skip(4);
  const auto width = static_cast<std::uint32_t>(r.Read(4));
  const auto height = static_cast<std::uint32_t>(r.Read(4));
  if (!r.ok()) return false;
  out = {width, height};
  return true;
}

// The item properties box's association of the primary item with an ispe
// property: entries of an item id (16 bits in version 0, else 32) and its
// property indices (7 bits in a byte, or 15 in two with flag 1, the top
// bit marking an essential property). An item has one entry at most, so
// the search ends with the primary item's: at most 255 indices below 2^15,
// whatever the file's size.
bool PrimaryExtents(const std::uint8_t* data, Span iprp, std::uint32_t primary, IsoSize& out) {
  Box ipco, ipma, ispe;
  if (!FindChild(data, iprp, FourCc("ipco"), ipco) ||
      !FindChild(data, iprp, FourCc("ipma"), ipma)) {
    return false;
  }
  Reader r(data, ipma.body.begin, ipma.body.end);
  const std::uint64_t version = r.Read(1);
  const bool wideIndices = (r.Read(3) & 1) != 0;
  for (std::uint64_t entries = r.Read(4); entries > 0 && r.ok(); --entries) {
    const std::uint64_t item = r.Read(version < 1 ? 2 : 4);
    const std::uint64_t count = r.Read(1);
    if (item != primary) {
      r.Skip(static_cast<std::size_t>(count) * (wideIndices ? 2 : 1));
      continue;
    }
    for (std::uint64_t n = count; n > 0 && r.ok(); --n) {
      const std::uint64_t index = wideIndices ? r.Read(2) & 0x7FFF : r.Read(1) & 0x7F;
      if (r.ok() &&
          NthChildIs(data, ipco.body, static_cast<std::uint32_t>(index), FourCc("ispe"), ispe)) {
        return ReadExtents(data, ispe, out);
      }
    }
    return false;
  }
  return false;
}

// A meta box (a full box) names its primary item in pitm (16 bits in
// version 0, else 32) and its properties in iprp.
bool PrimaryItemSize(const std::uint8_t* data, const Box& meta, IsoSize& out) {
  if (meta.body.end - meta.body.begin < 4) return false;
  const Span children{meta.body.begin + 4, meta.body.end};
  Box pitm, iprp;
  if (!FindChild(data, children, FourCc("pitm"), pitm) ||
      !FindChild(data, children, FourCc("iprp"), iprp)) {
    return false;
  }
  Reader r(data, pitm.body.begin, pitm.body.end);
  const std::uint64_t version = r.Read(1);
  r.Skip(3);
  const auto primary = static_cast<std::uint32_t>(r.Read(version == 0 ? 2 : 4));
  return r.ok() && PrimaryExtents(data, iprp.body, primary, out);
}

// A track header's width and height are 16.16 fixed point, after times and
// fields that are 4 bytes longer in version 1.
bool FirstTrackSize(const std::uint8_t* data, const Box& moov, IsoSize& out) {
  Box trak, tkhd;
  if (!FindChild(data, moov.body, FourCc("trak"), trak) ||
      !FindChild(data, trak.body, FourCc("tkhd"), tkhd)) {
    return false;
  }
  Reader r(data, tkhd.body.begin, tkhd.body.end);
  const std::uint64_t version = r.Read(1);
  r.Skip(version == 1 ? 87 : 75);
  const auto width = static_cast<std::uint32_t>(r.Read(4) >> 16);
  const auto height = static_cast<std::uint32_t>(r.Read(4) >> 16);
  if (!r.ok()) return false;
  out = {width, height};
  return true;
}

}  // namespace

bool IsoPictureSize(const std::uint8_t* data, std::size_t size, IsoSize& out) {
  if (data == nullptr) return false;
  const Span file{0, size};
  const auto item = [&] {
    Box meta;
    return FindChild(data, file, FourCc("meta"), meta) && PrimaryItemSize(data, meta, out);
  };
  const auto track = [&] {
    Box moov;
    return FindChild(data, file, FourCc("moov"), moov) && FirstTrackSize(data, moov, out);
  };
  return IsoMajorBrandIs(data, size, "avif") ? item() || track() : track() || item();
}

bool IsoMajorBrandIs(const std::uint8_t* data, std::size_t size, const char brand[4]) {
  return data != nullptr && size >= 12 && std::memcmp(data + 4, "ftyp", 4) == 0 &&
         std::memcmp(data + 8, brand, 4) == 0;
}

}  // namespace dusk::codecs
