// A JSON string literal of a byte string.
#pragma once

#include <string>
#include <string_view>

namespace dusk::cli {

// Valid UTF-8 passes as it is; every other byte (names in another code page)
// becomes the code point of the same value, so the output is always valid
// JSON.
std::string JsonString(std::string_view bytes);

}  // namespace dusk::cli
