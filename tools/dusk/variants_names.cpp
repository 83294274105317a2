// The names of dusk variants: operands, a list file, or standard input, read
// as a stream so that pipes, /dev/stdin and process substitution serve.
#include <charconv>
#include <cstdio>
#include <memory>

#include "dusk/batch/batch.h"
#include "dusk/platform/file.h"
#include "tools/dusk/console.h"
#include "tools/dusk/printable.h"
#include "tools/dusk/variants.h"

namespace dusk::cli {
namespace {

// Gathers the names of a run into one store, from the operands, a list file or standard input.
// GatherNames picks the source, and the readers below it say their own failure and return false,
// which is passed up unchanged; an interrupted read returns false without a message. The closer
// belongs to the list file alone, so standard input is left open.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

Separator SeparatorOf(const VariantsArgs& args) {
  if (args.nul) return Separator::kNul;
  return args.lines ? Separator::kLine : Separator::kWhitespace;
}

bool ReadStandardInput(const Context& context, Separator separator, NameStore& names) {
  StandardInputAsBytes();
  if (ReadNames(stdin, separator, names)) return true;
  if (!InterruptWatch::Requested()) context.Error() << "standard input: cannot read the list\n";
  return false;
}

bool ReadListFile(const Context& context, const std::string& list, Separator separator,
                  NameStore& names) {
  if (list == "-") return ReadStandardInput(context, separator, names);
  // Opened as binary so that no line ending is translated. When the open fails the pointer is null
  // and the closer is not called.
  const std::unique_ptr<std::FILE, FileCloser> file(
      std::fopen(platform::SystemName(list).c_str(), "rb"));
  if (file && ReadNames(file.get(), separator, names)) return true;
  if (!InterruptWatch::Requested()) {
    context.Error() << Printable(list) << ": cannot read the list (give names or --list FILE)\n";
  }
  return false;
}

}  // namespace

std::optional<std::uint32_t> ParseJobs(std::string_view text) {
  std::uint32_t jobs = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, jobs);
  if (text.empty() || error != std::errc() || at != end || jobs < 1 || jobs > kMaxJobs) {
    return std::nullopt;
  }
  return jobs;
}

bool GatherNames(const Context& context, const VariantsArgs& args, NameStore& names) {
  const Separator separator = SeparatorOf(args);
  // Operands win over a list; the default list file is read only when neither is given.
  if (args.names.empty()) {
    return ReadListFile(context, args.list.empty() ? kListFileName : args.list, separator, names);
  }
  for (const std::string& name : args.names) {
    if (name != "-") {
      // Names keep the order of the operands: in "a.png - b.png" those from standard input go
      // between the two.
      names.Add(name);
    } else if (!ReadStandardInput(context, separator, names)) {
      return false;
    }
  }
  return true;
}

}  // namespace dusk::cli
