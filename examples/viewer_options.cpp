/*
 * Turns the command line into an Options in one pass from left to right, handing the argument
 * after a flag to a helper that checks and stores it. Problems come back as message text, with an
 * empty string for success, and the first one ends the pass. Values stored before that point stay
 * in options.
 */
#include "viewer_options.h"

#include <charconv>
#include <string_view>

namespace viewer {
namespace {

std::string ParseFrames(std::string_view text, Options& options) {
  std::int64_t frames = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), frames);
  // from_chars stops at the first character it cannot use, so 12x parses as 12 but leaves end
  // short of the text's end and is refused; overflow shows in error.
  if (error != std::errc() || end != text.data() + text.size() || frames < 1) {
    return "--frames takes a whole number of frames from 1, not '" + std::string(text) + "'";
  }
  options.frames = frames;
  return "";
}

std::string ParseKeys(std::string_view text, Options& options) {
  // A repeated --keys replaces the earlier letters.
  options.keys.clear();
  for (char c : text) {
    switch (c) {
      case 'L':
        options.keys.push_back(Move::kLeft);
        break;
      case 'R':
        options.keys.push_back(Move::kRight);
        break;
      case 'U':
        options.keys.push_back(Move::kUp);
        break;
      case 'D':
        options.keys.push_back(Move::kDown);
        break;
      default:
        return "--keys takes the letters L, R, U and D, not '" + std::string(text) + "'";
    }
  }
  return "";
}

}  // namespace

std::string ParseOptions(int argc, char** argv, Options& options) {
  bool havePicture = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--frames" || arg == "--keys") {
      if (i + 1 == argc) return std::string(arg) + " needs a value";
      const std::string_view value = argv[++i];
      std::string error =
          arg == "--frames" ? ParseFrames(value, options) : ParseKeys(value, options);
      if (!error.empty()) return error;
    } else if (arg.starts_with("-")) {
      return "unknown option " + std::string(arg);
    } else if (havePicture) {
      return "one picture only, not also " + std::string(arg);
    } else {
      options.picture = arg;
      havePicture = true;
    }
  }
  return "";
}

}  // namespace viewer
