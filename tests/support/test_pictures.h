// Test pictures and the bytes the batch run must make of them, computed
// from the gray, tint and bitmap rules alone: 24-bit bitmap files, kbi files
// (raw and LZSS), archives, and the expected output files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace dusk::test_support {

struct Picture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, top row first

  std::uint32_t At(std::int32_t x, std::int32_t y) const {
    return pixels[std::size_t(y) * width + x];
  }
};

inline void PutLe16(std::string& s, std::uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
inline void PutLe32(std::string& s, std::uint32_t v) {
  PutLe16(s, v & 0xFFFF);
  PutLe16(s, v >> 16);
}

// A 24-bit bottom-up bitmap file with the 54-byte header, rows padded to 4.
inline std::string Bmp24(const Picture& p) {
  std::uint32_t stride = (std::uint32_t(p.width) * 3 + 3) & ~3u;
  std::string s = "BM";
  PutLe32(s, 54 + stride * p.height);
  PutLe32(s, 0);
  PutLe32(s, 54);
  PutLe32(s, 40);
  PutLe32(s, p.width);
  PutLe32(s, p.height);
  PutLe16(s, 1);
  PutLe16(s, 24);
  PutLe32(s, 0);
  PutLe32(s, 0);
  PutLe32(s, 3780);
  PutLe32(s, 3780);
  PutLe32(s, 0);
  PutLe32(s, 0);
  for (std::int32_t y = p.height - 1; y >= 0; --y) {
    for (std::int32_t x = 0; x < p.width; ++x) {
      std::uint32_t c = p.At(x, y);
      s += char(c & 0xFF);
      s += char((c >> 8) & 0xFF);
      s += char((c >> 16) & 0xFF);
    }
    s.append(stride - std::uint32_t(p.width) * 3, '\0');
  }
  return s;
}

// What one output file holds for a source picture: the picture on a black
// 640 x 480 canvas, turned to gray (R + G + B) / 3 and scaled per channel by
// multiplier / 256, written as a 24-bit bitmap file.
inline std::string ExpectedVariant(const Picture& source, std::uint32_t red, std::uint32_t green,
                                   std::uint32_t blue) {
  Picture canvas{640, 480, std::vector<std::uint32_t>(640 * 480, 0)};
  for (std::int32_t y = 0; y < std::min(source.height, 480); ++y) {
    for (std::int32_t x = 0; x < std::min(source.width, 640); ++x) {
      std::uint32_t c = source.At(x, y);
      std::uint32_t g = (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
      canvas.pixels[std::size_t(y) * 640 + x] =
          ((red * g) >> 8) << 16 | ((green * g) >> 8) << 8 | ((blue * g) >> 8);
    }
  }
  return Bmp24(canvas);
}

// Day, evening and night, in order.
inline std::vector<std::string> ExpectedVariants(const Picture& source) {
  return {ExpectedVariant(source, 221, 255, 204), ExpectedVariant(source, 255, 204, 85),
          ExpectedVariant(source, 102, 102, 204)};
}

// A picture whose pixels differ from each other, with alpha bytes set.
inline Picture Pattern(std::int32_t width, std::int32_t height, std::uint32_t seed = 1) {
  Picture p{width, height, {}};
  std::uint32_t v = seed;
  for (std::int32_t i = 0; i < width * height; ++i) {
    v = v * 1664525u + 1013904223u;
    p.pixels.push_back(v);
  }
  return p;
}

inline Picture WithoutAlpha(Picture p) {
  for (std::uint32_t& c : p.pixels) c &= 0x00FFFFFF;
  return p;
}

// The own format: a 24-byte header and the pixels, raw or LZSS-compressed.
inline std::string Kbi(const Picture& p, bool compressed) {
  std::string pixels;
  for (std::uint32_t c : p.pixels) PutLe32(pixels, c);
  std::string data = pixels;
  if (compressed) {
    // Groups of a flag byte of eight literals and their bytes: a valid stream
    // that any decoder of the format must read back exactly.
    data.clear();
    for (std::size_t i = 0; i < pixels.size(); i += 8) {
      data += '\xFF';
      data += pixels.substr(i, 8);
    }
  }
  std::string s;
  PutLe32(s, 0x3149424B);
  PutLe32(s, p.width);
  PutLe32(s, p.height);
  PutLe32(s, compressed ? 1 : 0);
  PutLe32(s, static_cast<std::uint32_t>(pixels.size()));
  PutLe32(s, static_cast<std::uint32_t>(data.size()));
  return s + data;
}

// A plain archive holding one member.
inline std::string Archive(const std::string& member, const std::string& bytes) {
  std::string s = "kobupack";
  PutLe32(s, 1);
  std::string name = member;
  name.resize(32, '\0');
  s += name;
  PutLe32(s, 12 + 40);
  PutLe32(s, static_cast<std::uint32_t>(bytes.size()));
  return s + bytes;
}

// The pixels of a 24-bit bottom-up bitmap file with the 54-byte header, as
// Bmp24 and the batch run write them; an empty picture for other bytes.
inline Picture FromBmp24(const std::string& file) {
  auto le32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(file[at + i]);
    return v;
  };
  if (file.size() < 54 || file.compare(0, 2, "BM") != 0) return {};
  Picture p{static_cast<std::int32_t>(le32(18)), static_cast<std::int32_t>(le32(22)), {}};
  const std::size_t stride = (std::size_t(p.width) * 3 + 3) & ~std::size_t{3};
  if (file.size() < 54 + stride * p.height) return {};
  for (std::int32_t y = 0; y < p.height; ++y) {
    const std::size_t row = 54 + std::size_t(p.height - 1 - y) * stride;
    for (std::int32_t x = 0; x < p.width; ++x) {
      const auto* c = reinterpret_cast<const unsigned char*>(file.data() + row + 3 * x);
      p.pixels.push_back(std::uint32_t{c[2]} << 16 | std::uint32_t{c[1]} << 8 | c[0]);
    }
  }
  return p;
}

// A binary PPM of the picture for the test plug-in, padded by a comment to
// the 2048 bytes below which no file is offered to a plug-in.
inline std::string Ppm(const Picture& p) {
  const std::string dims = std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
  std::string rgb;
  for (std::uint32_t c : p.pixels) {
    rgb += char((c >> 16) & 0xFF);
    rgb += char((c >> 8) & 0xFF);
    rgb += char(c & 0xFF);
  }
  const std::size_t fixed = 3 + 2 + dims.size() + rgb.size();
  return "P6\n#" + std::string(fixed < 4000 ? 4000 - fixed : 0, 'c') + "\n" + dims + rgb;
}

}  // namespace dusk::test_support
