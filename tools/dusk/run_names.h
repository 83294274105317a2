// The names of one dusk variants run, read from the first once for each
// pass over them, so that the run holds one name at a time however long the
// list: the operands in order, '-' among them standing for standard input,
// or the list file. Standard input, and a list that cannot be read twice (a
// pipe), is copied once into a scratch file (OpenScratchFile) that every
// pass reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/dusk/commands.h"
#include "tools/dusk/name_reader.h"

namespace dusk::cli {

struct VariantsArgs;

class RunNames {
 public:
  // Ready for the first pass; false, with the message said, when the list
  // cannot be opened or copied (nothing said for Ctrl-C while it is copied).
  bool Open(const Context& context, const VariantsArgs& args);

  // Back to the first name, for a pass; false when the list cannot be read
  // from its start again.
  bool Rewind();
  // The next name of the pass; false at its end or on a read error.
  bool Next(std::string& name);
  // The pass ended on a read error (Ctrl-C while reading among the causes).
  bool Failed() const { return failed_; }
  // A pass read to its end gave other names than the first pass: the list
  // changed between them.
  bool Changed() const { return changed_; }
  // The names read in this pass.
  std::size_t Read() const { return read_; }

  // What a message names: the list file, or "standard input".
  std::string Source() const;
  // The message of a list that cannot be read, as the first pass says it.
  void SayUnreadable(const Context& context) const;

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

  bool CopyToScratch(const Context& context, std::FILE* from);
  void Count(const std::string& name);
  bool EndPass();

  const std::vector<std::string>* operands_ = nullptr;  // null: the list alone
  std::string list_;                                    // "-": standard input
  Separator separator_ = Separator::kWhitespace;
  FilePointer stream_;  // the list, or its copy
  std::optional<NameReader> reader_;
  std::size_t operand_ = 0;
  std::size_t read_ = 0;
  std::uint64_t digest_ = 0;
  std::size_t passes_ = 0;
  std::size_t firstCount_ = 0;
  std::uint64_t firstDigest_ = 0;
  bool ended_ = false;
  bool failed_ = false;
  bool changed_ = false;
};

}  // namespace dusk::cli
