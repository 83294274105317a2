// What the checks of the example programs share. They read the pictures the
// examples use and write without the library, so that every expectation
// comes from the files and the documented operations alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace check {

using Bytes = std::vector<std::uint8_t>;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline Bytes ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) throw Failure("cannot open " + name);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::uint32_t Le16(const Bytes& b, std::size_t at) {
  if (at + 2 > b.size()) throw Failure("file cut short");
  return b[at] | b[at + 1] << 8;
}
inline std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return Le16(b, at) | Le16(b, at + 2) << 16;
}
inline std::uint32_t Be32(const Bytes& b, std::size_t at) {
  if (at + 4 > b.size()) throw Failure("file cut short");
  return std::uint32_t{b[at]} << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// A byte of a pixel: shift is kRed, kGreen, kBlue or kAlpha.
constexpr std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }
constexpr std::uint32_t Rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return red << 16 | green << 8 | blue;
}
constexpr int kRed = 16;
constexpr int kGreen = 8;
constexpr int kBlue = 0;
constexpr int kAlpha = 24;

// Pixels 0xAARRGGBB, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  Picture() = default;
  Picture(int w, int h, std::uint32_t fill = 0)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
  std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// An uncompressed Windows bitmap with a 40-byte header, 8 bits with a
// palette or 24 bits, bottom-up or top-down. Alpha 0 throughout, as Load
// gives it.
inline Picture ReadBmp(const std::string& name) {
  const Bytes b = ReadFile(name);
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || Le32(b, 14) != 40 || Le32(b, 30) != 0) {
    throw Failure(name + ": not an uncompressed bitmap with a 40-byte header");
  }
  const int width = static_cast<int>(Le32(b, 18));
  const int rawHeight = static_cast<int>(Le32(b, 22));
  const int height = rawHeight < 0 ? -rawHeight : rawHeight;
  const std::uint32_t bits = Le16(b, 28);
  if (width <= 0 || height == 0 || (bits != 8 && bits != 24)) {
    throw Failure(name + ": not 8 or 24 bits");
  }
  const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  const std::size_t data = Le32(b, 10);
  if (data + stride * height > b.size()) throw Failure(name + ": pixels cut short");
  const std::uint32_t colours = Le32(b, 46) != 0 ? Le32(b, 46) : 256;
  Picture p(width, height);
  for (int y = 0; y < height; ++y) {
    const std::size_t row = data + stride * (rawHeight < 0 ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      std::size_t at = row + 3 * x;  // blue, green, red
      if (bits == 8) {
        const std::uint32_t index = b[row + x];
        if (index >= colours) throw Failure(name + ": colour index beyond the palette");
        at = 54 + 4 * index;
      }
      if (at + 3 > b.size()) throw Failure(name + ": palette cut short");
      p.At(x, y) = Rgb(b[at + 2], b[at + 1], b[at]);
    }
  }
  return p;
}

// The file Surface::Save writes: a 24-bit bottom-up bitmap of width x height
// with a 54-byte header and rows padded to 4 bytes.
inline Picture ReadSavedBmp(const std::string& name, int width, int height) {
  const Bytes b = ReadFile(name);
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  if (b.size() != 54 + stride * height) {
    throw Failure(name + ": " + std::to_string(b.size()) + " bytes, not those of a " +
                  std::to_string(width) + " x " + std::to_string(height) + " 24-bit bitmap");
  }
  if (Le32(b, 2) != b.size() || Le32(b, 10) != 54 || static_cast<int>(Le32(b, 18)) != width ||
      static_cast<int>(Le32(b, 22)) != height || Le16(b, 28) != 24) {
    throw Failure(name + ": not the header of a 24-bit bottom-up bitmap of its size");
  }
  return ReadBmp(name);
}

// An 8-bit RGBA PNG whose image data is stored uncompressed (zlib stored
// blocks) with filter type 0 on every row, as ball.png is made.
inline Picture ReadStoredPng(const std::string& name) {
  const Bytes b = ReadFile(name);
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() < 8 || !std::equal(kSignature, kSignature + 8, b.begin())) {
    throw Failure(name + ": not a PNG file");
  }
  int width = 0;
  int height = 0;
  Bytes zlib;
  for (std::size_t at = 8; at + 8 <= b.size();) {
    const std::size_t size = Be32(b, at);
    const std::string kind(b.begin() + at + 4, b.begin() + at + 8);
    if (at + 12 + size > b.size()) throw Failure(name + ": chunk cut short");
    const Bytes data(b.begin() + at + 8, b.begin() + at + 8 + size);
    if (kind == "IHDR") {
      width = static_cast<int>(Be32(data, 0));
      height = static_cast<int>(Be32(data, 4));
      if (data.at(8) != 8 || data.at(9) != 6 || data.at(12) != 0) {
        throw Failure(name + ": not 8-bit RGBA without interlacing");
      }
    }
    if (kind == "IDAT") zlib.insert(zlib.end(), data.begin(), data.end());
    at += 12 + size;
  }
  Bytes rows;
  std::size_t at = 2;  // past the zlib header
  for (bool last = false; !last;) {
    if (at + 5 > zlib.size() || (zlib[at] & 0x06) != 0) {
      throw Failure(name + ": image data not in stored blocks");
    }
    last = zlib[at] & 1;
    const std::size_t size = Le16(zlib, at + 1);
    if (at + 5 + size > zlib.size()) throw Failure(name + ": stored block cut short");
    rows.insert(rows.end(), zlib.begin() + at + 5, zlib.begin() + at + 5 + size);
    at += 5 + size;
  }
  const std::size_t stride = 1 + 4 * static_cast<std::size_t>(width);
  if (width <= 0 || height <= 0 || rows.size() != stride * height) {
    throw Failure(name + ": image data not of its size");
  }
  Picture p(width, height);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rows.data() + stride * y;
    if (row[0] != 0) throw Failure(name + ": a row filter other than none");
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* px = row + 1 + 4 * x;
      p.At(x, y) = static_cast<std::uint32_t>(px[3]) << 24 | Rgb(px[0], px[1], px[2]);
    }
  }
  return p;
}

// ceil(a / b) for b > 0.
constexpr int CeilDiv(int a, int b) { return a >= 0 ? (a + b - 1) / b : -(-a / b); }

// The source column (or row) that destination pixel j of a stretched blit
// reads, from s source pixels to d destination pixels without clipping at
// the left (top) edge; counted from the left (top).
constexpr int StretchedIndex(int j, int s, int d) {
  return j * (s / d) + std::max(0, CeilDiv(j * (s % d), d) - 1);
}

// The same for the mirrored blits, counted from the right end for columns
// and from the top for rows. Stretched to more than twice the source's
// size, the stepping's last pixels would fall one past the rectangle's end,
// and the blits repeat its last column (row) there instead.
constexpr int MirroredIndex(int j, int s, int d) {
  return std::min(s - 1, j * (s / d) + std::max(0, CeilDiv(2 * j * (s % d) - d, 2 * d)));
}

// Where the red, green or blue of expected and actual differ: the count and
// the first few pixels; empty when they agree.
inline std::string RgbDifferences(const Picture& expected, const Picture& actual) {
  if (expected.width != actual.width || expected.height != actual.height) return "size differs";
  std::string first;
  int differing = 0;
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      const std::uint32_t e = expected.At(x, y) & 0xFFFFFF;
      const std::uint32_t a = actual.At(x, y) & 0xFFFFFF;
      if (e == a) continue;
      if (++differing <= 4) {
        char line[96];
        std::snprintf(line, sizeof line, "\n  (%d, %d): expected %06X, got %06X", x, y,
                      static_cast<unsigned>(e), static_cast<unsigned>(a));
        first += line;
      }
    }
  }
  return differing == 0 ? "" : std::to_string(differing) + " pixels differ" + first;
}

inline void ExpectSameRgb(const Picture& expected, const Picture& actual, const std::string& what) {
  if (const std::string d = RgbDifferences(expected, actual); !d.empty()) {
    throw Failure(what + ": " + d);
  }
}

// Runs check with the program's arguments, which must be count of them; a
// failure is a message behind the program's name and exit status 1.
template <typename Check>
int Run(const char* program, int argc, char** argv, int count, const char* usage, Check check) {
  if (argc != count + 1) {
    std::fprintf(stderr, "usage: %s %s\n", program, usage);
    return 2;
  }
  try {
    check(argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
    return 1;
  }
  return 0;
}

}  // namespace check
