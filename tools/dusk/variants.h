// dusk variants: its options, the names it reads and the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/dusk/commands.h"
#include "tools/dusk/name_store.h"
#include "tools/dusk/shard.h"

namespace dusk::cli {

// The most workers -j takes.
inline constexpr std::uint32_t kMaxJobs = 1024;

struct VariantsArgs {
  std::vector<std::string> names;  // "-" reads names from standard input there
  std::string list;                // "-": standard input
  std::string output;
  std::string jobs;  // -j, else DUSK_JOBS, else the processors
  std::string shard;
  bool lines = false;  // one name per line
  bool nul = false;    // NUL-separated
  bool keepFolders = false;
  bool blackForFailures = false;
  bool noClobber = false;
  bool quiet = false;
  bool verbose = false;
  bool outputGiven = false;
};

// A whole number of workers from 1 to kMaxJobs; nothing for any other text.
std::optional<std::uint32_t> ParseJobs(std::string_view text);

// The names of the run, from the operands or the list, in their order.
// False, with the message said, when a list cannot be read (Ctrl-C while it
// is read among the causes).
bool GatherNames(const Context& context, const VariantsArgs& args, NameStore& names);

// The run over names of the given shard on jobs workers (at most one per
// name); its exit status.
int WriteVariants(const Context& context, const VariantsArgs& args, const NameStore& names,
                  const Shard& shard, std::uint32_t jobs);

}  // namespace dusk::cli
