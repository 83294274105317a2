// Test helpers: files in memory, and a picture decoded the way the library's
// bitmaps load one (Load, GetSize, then Copy32 or Draw into a 32-bit
// top-down section), read back pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "dusk/file/file.h"
#include "dusk/image/image.h"
#include "dusk/platform/bitmap.h"

namespace dusk::testing {

using Bytes = std::vector<std::uint8_t>;

// Exactly the file's bytes in a block of exactly that size, so that the
// sanitizer catches a read one byte past the end.
inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  Bytes bytes(static_cast<std::size_t>(std::filesystem::file_size(path)));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

inline std::filesystem::path SourceData() {
  return std::filesystem::path(DUSK_SOURCE_DIR) / "dusk" / "image" / "testdata";
}

// A 32-bit top-down section in a memory context, its pixels read as
// 0x00RRGGBB.
class Section {
 public:
  Section(std::int32_t width, std::int32_t height, std::uint16_t bitCount = 32,
          std::uint32_t fill = 0)
      : width_(width), height_(height) {
    platform::UniqueScreenDc screen(platform::GetScreenDc());
    platform::BitmapInfoHeader header;
    header.width = width;
    header.height = -height;
    header.bitCount = bitCount;
    bitmap_.reset(
        platform::CreateDibSection(screen.get(), header, platform::kDibRgbColors, &bits_));
    dc_.reset(platform::CreateCompatibleDc(nullptr));
    platform::SelectObject(dc_.get(), bitmap_.get());
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) platform::SetPixel(dc(), x, y, Swap(fill));
    }
  }
  ~Section() { dc_.reset(); }

  bool ok() const { return bits_ != nullptr; }
  platform::DeviceContext* dc() const { return dc_.get(); }
  Pixel32* bits() const { return static_cast<Pixel32*>(bits_); }
  std::vector<Pixel32> Read() const {
    std::vector<Pixel32> out;
    for (std::int32_t y = 0; y < height_; ++y) {
      for (std::int32_t x = 0; x < width_; ++x) out.push_back(Swap(platform::GetPixel(dc(), x, y)));
    }
    return out;
  }

 private:
  static std::uint32_t Swap(std::uint32_t c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  std::int32_t width_, height_;
  void* bits_ = nullptr;
  platform::UniqueBitmap bitmap_;
  platform::UniqueDc dc_;
};

struct Decoded {
  std::int32_t result = -1;  // 0, or the step that failed: 1 Load, 2 GetSize, 3 size, 4 Draw
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<Pixel32> pixels;  // 0x00RRGGBB, top row first
};

inline Decoded Decode(const Bytes& bytes) {
  Decoded d;
  FileImage file;
  EXPECT_EQ(file.AttachMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size())), 0);
  std::unique_ptr<ImageDecoder> decoder = CreateDecoder();
  if (decoder->Load(&file) != 0) return d.result = 1, d;
  if (decoder->GetSize(&d.width, &d.height) != 0) return d.result = 2, d;
  Section section(d.width, d.height);
  if (!section.ok()) return d.result = 3, d;
  if (decoder->Copy32(section.bits(), d.width * 4) != 0 && decoder->Draw(section.dc()) != 0) {
    return d.result = 4, d;
  }
  d.pixels = section.Read();
  d.result = 0;
  return d;
}

}  // namespace dusk::testing
