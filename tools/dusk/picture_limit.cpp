// --picture-limit of the subcommands that load pictures: the library's
// limit for the whole process, set while the command line is read so that
// it holds before any picture is.
#include <charconv>
#include <string>

#include "dusk/surface/surface.h"
#include "tools/dusk/commands.h"

namespace dusk::cli {
namespace {

std::optional<std::uint64_t> ParsePixels(std::string_view text) {
  std::uint64_t pixels = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, pixels);
  if (text.empty() || error != std::errc() || at != end || pixels < 1 ||
      pixels > kMaxPictureLimit) {
    return std::nullopt;
  }
  return pixels;
}

}  // namespace

void AddPictureLimit(CLI::App* sub) {
  sub->add_option_function<std::string>(
         "--picture-limit",
         [](const std::string& text) {
           const std::optional<std::uint64_t> pixels = ParsePixels(text);
           if (!pixels) {
             throw CLI::ValidationError(
                 "--picture-limit", "expected a whole number of pixels from 1 to " +
                                        std::to_string(kMaxPictureLimit) + ", not '" + text + "'");
           }
           SetPictureLimit(*pixels);
         },
         "The most pixels a picture may have to load (default: 134217728, 16384 x 8192)")
      ->type_name("N");
}

}  // namespace dusk::cli
