// A JSON string literal of a byte string.
#pragma once

#include <string>
#include <string_view>

namespace dusk::cli {

// Valid UTF-8 passes as it is; every other byte (names in another code page)
// becomes the escape \uDCXX of a lone low surrogate, XX the byte, as
// surrogate-escaping decoders give such bytes (Python's os.fsdecode). The
// output is JSON whose every escape stands for one byte: names that differ
// print differently, and a reader gets their bytes back.
std::string JsonString(std::string_view bytes);

}  // namespace dusk::cli
