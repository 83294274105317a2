// The header sniffing of picture reports on any bytes: it reads only the
// bytes it was given (an exact copy catches a read past them) and reports
// a size only for a format it recognised.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dusk/image/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const dusk::PictureSniff sniff = dusk::SniffPicture(bytes.data(), bytes.size());
  if (sniff.format == dusk::PictureFormat::kUnknown &&
      (sniff.width != 0 || sniff.height != 0 || !sniff.form.empty())) {
    __builtin_trap();
  }
  if (sniff.width < 0 || sniff.height < 0) __builtin_trap();
  return 0;
}
