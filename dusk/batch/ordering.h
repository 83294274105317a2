// The ordering rule of the engine: which earlier names a name must wait for
// so that running names at once writes what running them in order writes.
//
// A name reads one file and writes one per variant. Two names touch the same file only
// if the last path component of one's input or outputs equals the other's:
// every spelling of a path to a file ends with the file's own name. Letters
// are compared without regard to ASCII case, and trailing dots and spaces
// are dropped, as Windows and case-insensitive file systems resolve names.
// Archives (".dat") and plug-ins (".spi") are read but never written, since
// every output ends in ".bmp", ".png", ".kbi" or ".webp", so they need no key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dusk/platform/codepage.h"

namespace dusk::ordering {

struct NameKeys {
  std::string input;                 // empty for a name that is not loaded
  std::vector<std::string> outputs;  // empty for outputs that are not written
};

// The folded last component of a path: what the rule compares.
std::string KeyOf(std::string_view path);

// The keys of a name whose outputs are the given file names.
NameKeys KeysOf(std::string_view input, const std::vector<std::string>& outputs);

// Whether a later name must wait for an earlier one: some file is written by
// one of them and read or written by the other.
bool MustFollow(const NameKeys& later, const NameKeys& earlier);

}  // namespace dusk::ordering
