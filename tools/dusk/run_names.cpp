/*
 * Hands out a run's names one at a time, pass after pass, and notices when a later pass differs
 * from the first. Open settles where the names come from and leaves a stream that can be sought;
 * Rewind must then come before every pass, the first included, since it positions the stream and
 * starts the digest. Next draws from the operands or the reader and feeds each name to Count, and
 * EndPass compares the pass's count and digest with those of the first.
 */
#include "tools/dusk/run_names.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "dusk/batch/batch.h"
#include "dusk/platform/file.h"
#include "tools/dusk/console.h"
#include "tools/dusk/printable.h"
#include "tools/dusk/variants.h"

namespace dusk::cli {
namespace {

constexpr std::size_t kCopyBlock = 64 * 1024;
// The same 64-bit FNV-1a start and multiplier that StemHash writes in hexadecimal.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

Separator SeparatorOf(const VariantsArgs& args) {
  // NUL wins when both flags are set.
  if (args.nul) return Separator::kNul;
  return args.lines ? Separator::kLine : Separator::kWhitespace;
}

}  // namespace

bool RunNames::Open(const Context& context, const VariantsArgs& args) {
  separator_ = SeparatorOf(args);
  if (!args.names.empty()) {
    operands_ = &args.names;
    list_ = "-";
    for (const std::string& name : args.names) {
      // One '-' is enough to need the copy, so the search stops at the first.
      if (name == "-") {
        StandardInputAsBytes();
        return CopyToScratch(context, stdin);
      }
    }
    return true;
  }
  list_ = args.list.empty() ? kListFileName : args.list;
  if (list_ == "-") {
    StandardInputAsBytes();
    return CopyToScratch(context, stdin);
  }
  stream_.reset(std::fopen(platform::SystemName(list_).c_str(), "rb"));
  if (!stream_) {
    SayUnreadable(context);
    return false;
  }
  // A pipe or a terminal cannot be read again from its start.
  if (std::fseek(stream_.get(), 0, SEEK_SET) == 0) return true;
  // CopyToScratch replaces stream_ before it reads, so the list moves to a local that keeps it
  // open during the copy and closes it on return.
  FilePointer once = std::move(stream_);
  return CopyToScratch(context, once.get());
}

// The copy holds the list's bytes as they are; its read errors are the
// list's, its write errors the scratch file's.
bool RunNames::CopyToScratch(const Context& context, std::FILE* from) {
  stream_.reset(OpenScratchFile());
  if (!stream_) {
    context.Error() << Source() << ": no temporary file to hold the names: " << std::strerror(errno)
                    << "\n";
    return false;
  }
  std::vector<char> block(kCopyBlock);
  std::size_t got = 0;
  // Leaves got at 0 when reading stops and nonzero only after a short write, which the check below
  // relies on.
  while ((got = std::fread(block.data(), 1, block.size(), from)) != 0) {
    if (std::fwrite(block.data(), 1, got, stream_.get()) != got) break;
  }
  if (std::ferror(from)) {
    if (!InterruptWatch::Requested()) SayUnreadable(context);
    return false;
  }
  // The flush brings out a write error, such as a full disk, here instead of during a later pass.
  if (got != 0 || std::fflush(stream_.get()) != 0) {
    context.Error() << Source()
                    << ": cannot keep the names in a temporary file: " << std::strerror(errno)
                    << "\n";
    return false;
  }
  return true;
}

bool RunNames::Rewind() {
  // Only the state of one pass is reset; passes_ and the first pass's count and digest stay, for
  // EndPass to compare with.
  read_ = 0;
  digest_ = kFnvOffset;
  operand_ = 0;
  ended_ = false;
  failed_ = false;
  changed_ = false;
  reader_.reset();
  if (stream_) {
    std::clearerr(stream_.get());
    if (std::fseek(stream_.get(), 0, SEEK_SET) != 0) {
      failed_ = true;
      return false;
    }
  }
  // With operands no reader is opened yet: Next opens one when it comes to '-'.
  if (operands_ == nullptr) reader_.emplace(stream_.get(), separator_);
  return true;
}

void RunNames::Count(const std::string& name) {
  ++read_;
  for (const char c : name) digest_ = (digest_ ^ static_cast<unsigned char>(c)) * kFnvPrime;
  // Without this step the lists "ab", "c" and "a", "bc" would have equal counts and equal digests.
  digest_ = (digest_ ^ 0x100) * kFnvPrime;  // the end of a name, no byte's value
}

// Returns false so that Next can pass it straight on as the end of the names.
bool RunNames::EndPass() {
  ended_ = true;
  if (passes_++ == 0) {
    firstCount_ = read_;
    firstDigest_ = digest_;
  } else {
    changed_ = read_ != firstCount_ || digest_ != firstDigest_;
  }
  return false;
}

bool RunNames::Next(std::string& name) {
  if (failed_ || ended_) return false;
  while (true) {
    if (reader_) {
      if (reader_->Next(name)) {
        Count(name);
        return true;
      }
      // Failed must be asked before the reset destroys the reader; an ordinary end falls through
      // to the next operand.
      failed_ = reader_->Failed();
      reader_.reset();
      if (failed_) return false;
    }
    if (operands_ == nullptr || operand_ == operands_->size()) return EndPass();
    const std::string& operand = (*operands_)[operand_++];
    if (operand == "-") {
      // Gives no name itself: the loop goes round and reads from the new reader.
      reader_.emplace(stream_.get(), separator_);
    } else {
      name = operand;
      Count(name);
      return true;
    }
  }
}

std::string RunNames::Source() const {
  return list_ == "-" ? std::string("standard input") : Printable(list_);
}

void RunNames::SayUnreadable(const Context& context) const {
  if (list_ == "-") {
    context.Error() << "standard input: cannot read the list\n";
  } else {
    context.Error() << Printable(list_) << ": cannot read the list (give names or --list FILE)\n";
  }
}

}  // namespace dusk::cli
