#include "dusk/file/file.h"

namespace dusk {

// The window kept as a ring: a reference reads its bytes one by one from the
// position it names, each written back at the write position before the
// next is read, which is the rule the whole-output decoder follows without
// a window of its own.

LzssStream::LzssStream(const std::uint8_t* source, std::size_t sourceSize)
    : source_(source), sourceSize_(sourceSize) {}

bool LzssStream::Next(std::uint8_t* byte) {
  constexpr std::uint32_t kMask = LzssDecoder::kWindowSize - 1;
  std::uint8_t c = 0;
  if (matchLeft_ == 0) {
    flags_ >>= 1;
    if ((flags_ & 0x100) == 0) {
      if (in_ >= sourceSize_) return false;
      flags_ = source_[in_++] | 0xFF00u;
    }
    if (flags_ & 1) {
      if (in_ >= sourceSize_) return false;
      c = source_[in_++];
    } else {
      if (sourceSize_ - in_ < 2) return false;
      const std::uint32_t b1 = source_[in_];
      const std::uint32_t b2 = source_[in_ + 1];
      in_ += 2;
      matchAt_ = b1 | ((b2 & 0xF0u) << 4);
      matchLeft_ = (b2 & 0x0Fu) + 3;
    }
  }
  if (matchLeft_ != 0) {
    c = window_[matchAt_];
    matchAt_ = (matchAt_ + 1) & kMask;
    --matchLeft_;
  }
  window_[position_] = c;
  position_ = (position_ + 1) & kMask;
  *byte = c;
  return true;
}

bool LzssStream::Read(std::uint8_t* destination, std::size_t count) {
  std::uint8_t byte = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!Next(&byte)) {
      // A flag byte read or a reference half read stays so: the source ended.
      in_ = sourceSize_;
      matchLeft_ = 0;
      return false;
    }
    if (destination != nullptr) destination[i] = byte;
  }
  return true;
}

}  // namespace dusk
