// Loading from bytes in memory, both forms, on arbitrary bytes: the first
// byte picks the name given with them (none, a kbi name, a picture name),
// the rest are the bytes, copied exactly so that a read past them is
// caught. Each load either fills the surface or fails with a code of its
// contract and the surface empty; the two forms agree on the size of what
// they load; and a surface wrapping memory of its caller loads without
// writing into that memory.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "dusk/surface/surface.h"
#include "fuzz/fuzz_canvas.h"

namespace {

bool EmptyAfterFailure(const dusk::Surface& s) {
  std::int32_t w = -1, h = -1;
  s.GetSize(w, h);
  return w == 0 && h == 0 && !s.IsLoaded() && !s.HasAlpha() && !s.IsWrapped();
}

bool Filled(const dusk::Surface& s, std::int32_t& w, std::int32_t& h) {
  s.GetSize(w, h);
  return w > 0 && h > 0 && s.IsLoaded() && !s.IsWrapped();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dusk;
  static const bool limited = (SetPictureLimit(fuzz::kMaxDrawnPixels), true);
  (void)limited;
  if (size == 0) return 0;
  constexpr std::string_view kNames[] = {"", "pack/title.kbi", "title.png"};
  const std::string_view name = kNames[data[0] % 3];
  const std::vector<std::byte> bytes(reinterpret_cast<const std::byte*>(data + 1),
                                     reinterpret_cast<const std::byte*>(data + size));

  std::vector<Pixel32> callers(12, 0x12345678u);
  Surface plain;
  if (plain.Wrap(callers, 3, 3, 4) != 0) __builtin_trap();
  const std::int32_t loaded = plain.LoadFromMemory(bytes, name);
  for (Pixel32 p : callers) {
    if (p != 0x12345678u) __builtin_trap();
  }
  std::int32_t w = 0, h = 0;
  if (loaded == 0 ? !Filled(plain, w, h)
                  : (loaded < 1 || loaded > 3 || !EmptyAfterFailure(plain))) {
    __builtin_trap();
  }

  Surface alpha;
  const std::int32_t kept = alpha.LoadWithAlphaFromMemory(bytes, name);
  std::int32_t aw = 0, ah = 0;
  if (kept == 0 ? !Filled(alpha, aw, ah) : (kept < 1 || kept > 6 || !EmptyAfterFailure(alpha))) {
    __builtin_trap();
  }
  // What one form loads the other loads at the same size.
  if ((loaded == 0) != (kept == 0) || w != aw || h != ah) __builtin_trap();
  return 0;
}
