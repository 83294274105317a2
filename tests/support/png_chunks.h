// A PNG file's image data cut into IDAT chunks of chosen sizes, so that a
// test knows which chunk holds which rows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dusk::testing {

inline std::uint32_t PngBe32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

inline void PutPngBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// CRC-32 bit by bit, as the format defines it.
inline std::uint32_t PngCrc(const std::uint8_t* bytes, std::size_t length) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < length; ++i) {
    c ^= bytes[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

// The same PNG with its image data in IDAT chunks of the given sizes (the
// last one takes what is left); starts gets the file offset of each chunk's
// data.
inline std::vector<std::uint8_t> RechunkPng(const std::vector<std::uint8_t>& png,
                                            const std::vector<std::size_t>& sizes,
                                            std::vector<std::size_t>& starts) {
  std::vector<std::uint8_t> data, before, after;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t length = PngBe32(png.data() + at);
    const std::uint8_t* chunk = png.data() + at;
    if (std::string(reinterpret_cast<const char*>(chunk + 4), 4) == "IDAT") {
      data.insert(data.end(), chunk + 8, chunk + 8 + length);
    } else {
      std::vector<std::uint8_t>& into = data.empty() ? before : after;
      into.insert(into.end(), chunk, chunk + 12 + length);
    }
    at += 12 + length;
  }
  // The signature, then the chunks before the image data.
  std::vector<std::uint8_t> out = before;
  out.insert(out.begin(), png.begin(), png.begin() + 8);
  std::size_t taken = 0;
  for (std::size_t i = 0; i <= sizes.size() && taken < data.size(); ++i) {
    const std::size_t n =
        i < sizes.size() ? std::min(sizes[i], data.size() - taken) : data.size() - taken;
    PutPngBe32(out, static_cast<std::uint32_t>(n));
    const std::size_t typeAt = out.size();
    for (const char c : {'I', 'D', 'A', 'T'}) out.push_back(static_cast<std::uint8_t>(c));
    starts.push_back(out.size());
    out.insert(out.end(), data.begin() + taken, data.begin() + taken + n);
    PutPngBe32(out, PngCrc(out.data() + typeAt, n + 4));
    taken += n;
  }
  out.insert(out.end(), after.begin(), after.end());
  return out;
}

}  // namespace dusk::testing
