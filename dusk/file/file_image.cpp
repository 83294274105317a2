/*
 * Loads a whole file into one block ended by a 0 byte, from disk or, when it cannot be opened
 * there, from the archive of its folder, and writes files by replacing them. Read has a Source
 * filled in with the place and size of the stored bytes, then allocates, reads, expands and
 * unscrambles. The getters look at block_, while owned_ holds memory only if the image allocated
 * it, so bytes used in place must outlive their use by the image. Loading releases the former
 * content first, and scrambled_ makes the getters step over the marker.
 */
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "dusk/base/alloc.h"
#include "dusk/file/file.h"
#include "dusk/file/path_internal.h"
#include "dusk/platform/file.h"

namespace dusk {
namespace {

constexpr std::uint64_t kLargestSize = 0xFFFFFFFEu;  // size + 1 still fits 32 bits

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 01 02 00 00
// gives 0x0201, which is 513.
std::uint32_t LoadLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A short read counts as a failure, so callers never go on with a partly filled buffer.
bool ReadExactly(platform::File& file, void* buffer, std::uint32_t count) {
  std::uint32_t got = 0;
  return file.Read(buffer, count, got) && got == count;
}

// Where the bytes of a file are and how they are stored.
struct Source {
  platform::File file;
  std::uint32_t size = 0;    // content bytes
  std::uint32_t stored = 0;  // bytes to read at the file position
  bool compressed = false;
};

ReadResult FindOnDisk(const std::string& path, Source& source) {
  source.file = platform::File::OpenForRead(path);
  // Only kNotFound sends ReadOpen on to the archive; the other failures here end the read.
  if (!source.file.IsOpen()) return ReadResult::kNotFound;
  std::uint64_t size = 0;
  if (!source.file.GetSize(size)) return ReadResult::kNoSize;
  if (size > kLargestSize) return ReadResult::kNoMemory;
  source.size = source.stored = static_cast<std::uint32_t>(size);
  return ReadResult::kRead;
}

// The member's name field up to its first 0 byte, lower-cased.
std::string EntryName(const std::uint8_t* field) {
  std::size_t length = 0;
  while (length < kArchiveNameSize && field[length] != 0) ++length;
  std::string name(reinterpret_cast<const char*>(field), length);
  ToLowerCase(name);
  return name;
}

// Looks path up in the archive of its folder. A member must lie inside the
// archive: an offset past its end cannot be reached (kNotFound), bytes past
// its end cannot be read (kReadFailed), and neither is tried.
ReadResult FindInArchive(const std::string& path, Source& source) {
  std::string archiveName;
  std::string member;
  ArchiveLookupNames(path, archiveName, member);
  if (archiveName.empty()) return ReadResult::kNotFound;

  platform::File& file = source.file;
  file = platform::File::OpenForRead(archiveName);
  std::uint64_t archiveSize = 0;
  if (!file.IsOpen() || !file.GetSize(archiveSize)) return ReadResult::kNotFound;

  std::uint8_t header[kArchiveHeaderSize];
  if (!ReadExactly(file, header, kArchiveMagicSize)) return ReadResult::kNotFound;
  std::string_view magic(reinterpret_cast<const char*>(header), kArchiveMagicSize);
  bool extended = magic == kExtendedArchiveMagic;
  if (!extended && magic != kPlainArchiveMagic) return ReadResult::kNotFound;
  if (!ReadExactly(file, header + kArchiveMagicSize, 4)) return ReadResult::kNotFound;
  std::uint32_t count = LoadLe32(header + kArchiveMagicSize);
  if (count == 0) return ReadResult::kNotFound;

  const std::uint32_t entrySize = extended ? kExtendedEntrySize : kPlainEntrySize;
  std::uint8_t entry[kExtendedEntrySize];
  // Entries are read one after another from the current file position, and the first match wins. A
  // table shorter than count ends at the failing read as kNotFound.
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!ReadExactly(file, entry, entrySize)) return ReadResult::kNotFound;
    if (EntryName(entry) != member) continue;
    std::uint32_t offset = LoadLe32(entry + kArchiveNameSize);
    source.size = LoadLe32(entry + kArchiveNameSize + 4);
    // A plain entry has no stored size, so its one size serves for both. In an extended entry,
    // equal sizes mean that the bytes are stored as they are.
    source.stored = extended ? LoadLe32(entry + kArchiveNameSize + 8) : source.size;
    source.compressed = source.stored != source.size;
    // An offset equal to the archive's size passes, which lets an empty member stand at the end.
    // This check also keeps the subtraction below from wrapping: with 1000 archive bytes and
    // offset 990, 10 stored bytes pass and 11 fail.
    if (offset > archiveSize || !file.Seek(offset)) return ReadResult::kNotFound;
    if (source.size > kLargestSize) return ReadResult::kNoMemory;
    if (source.stored > archiveSize - offset) return ReadResult::kReadFailed;
    // No stream expands more than 9 times (a flag byte and eight references
    // give 144 bytes from 17), so a larger size could only end early.
    if (source.compressed && source.size / 9 > source.stored) return ReadResult::kReadFailed;
    return ReadResult::kRead;
  }
  return ReadResult::kNotFound;
}

WriteResult WriteReplacing(std::string_view name, const void* bytes, std::uint32_t count) {
  platform::FileReplacement file;
  if (!file.Begin(NormalizePath(name))) return WriteResult::kCannotCreate;
  // The temporary file goes on the way out.
  if (!file.Write(bytes, count)) return WriteResult::kWriteFailed;
  return file.Commit() == platform::FileReplacement::Result::kDone ? WriteResult::kWritten
                                                                   : WriteResult::kNotPutInPlace;
}

}  // namespace

// Pairs with AllocFixedBlock, so owned_ may only be given blocks from that function.
void FileImage::BlockFree::operator()(std::uint8_t* block) const {
  platform::FreeFixedBlock(block);
}

FileImage::~FileImage() { Release(); }

// The empty name is refused before anything changes. ReadOpen can fail with owned_ already filled,
// so Release runs again on failure; name_ survives it, and GetExtension still answers for the name
// that failed.
std::int32_t FileImage::Read(std::string_view name) {
  if (name.empty()) return static_cast<std::int32_t>(ReadResult::kEmptyName);
  name_.assign(name);
  Release();
  const ReadResult result = ReadOpen(name_);
  if (result != ReadResult::kRead) Release();
  return static_cast<std::int32_t>(result);
}

ReadResult FileImage::ReadOpen(std::string_view name) {
  std::string path = NormalizePath(name);
  Source source;
  ReadResult found = FindOnDisk(path, source);
  if (found == ReadResult::kNotFound) found = FindInArchive(path, source);
  if (found != ReadResult::kRead) return found;

  // The extra byte holds the closing 0 and gives even an empty file a block that is not null.
  owned_.reset(static_cast<std::uint8_t*>(platform::AllocFixedBlock(std::size_t{source.size} + 1)));
  std::uint8_t* block = owned_.get();
  if (block == nullptr) return ReadResult::kNoMemory;
  block[source.size] = 0;

  if (source.compressed) {
    auto stored = platform::TryAllocArray<std::uint8_t>(source.stored);
    if (!stored || !ReadExactly(source.file, stored.get(), source.stored)) {
      return ReadResult::kReadFailed;
    }
    // With no content bytes there is nothing to decode, and the block already holds its closing 0.
    if (source.size != 0) {
      LzssDecoder decoder;
      if (decoder.Decode(stored.get(), source.stored, block, source.size) != 0) {
        return ReadResult::kReadFailed;
      }
    }
  } else if (!ReadExactly(source.file, block, source.stored)) {
    return ReadResult::kReadFailed;
  }
  // block_ and size_ are set only after the close succeeds, so the getters never show content from
  // a failed read.
  if (!source.file.Close()) return ReadResult::kCloseFailed;

  block_ = block;
  size_ = source.size;
  if (HasScrambleMarker(block, size_)) {
    // Restoring happens in place and leaves the marker at the front of the block.
    for (std::uint32_t i = kScrambleMarkerSize; i < size_; ++i) block[i] = RestoreByte(block[i]);
    scrambled_ = true;
  }
  return ReadResult::kRead;
}

const std::uint8_t* FileImage::GetContent() const {
  return scrambled_ ? block_ + kScrambleMarkerSize : block_;
}

std::uint32_t FileImage::GetContentSize() const {
  // Cannot wrap, because scrambled_ is set only when size_ covers the marker; a file of the marker
  // alone gives 0.
  return scrambled_ ? size_ - static_cast<std::uint32_t>(kScrambleMarkerSize) : size_;
}

std::string FileImage::GetExtension() const { return dusk::GetExtension(name_); }

// Frees only what owned_ holds, never a caller's bytes, and leaves name_ as it is.
std::int32_t FileImage::Release() {
  owned_.reset();
  block_ = nullptr;
  size_ = 0;
  scrambled_ = false;
  return 0;
}

// Takes the bytes without looking for a marker, so scrambled_ stays false even if they start with
// one.
std::int32_t FileImage::AttachMemory(const void* bytes, std::uint32_t size) {
  Release();
  block_ = static_cast<const std::uint8_t*>(bytes);
  size_ = size;
  name_.clear();
  return 0;
}

// Release comes first, so bytes must not point into a block this image owns: it would be freed
// before being read.
std::int32_t FileImage::ReadMemory(const void* bytes, std::size_t size, std::string_view name) {
  Release();
  name_.assign(name);
  if (size > kLargestSize) return static_cast<std::int32_t>(ReadResult::kNoMemory);
  // An empty file's content is its block's one 0 byte, never null.
  static constexpr std::uint8_t kEmpty = 0;
  const auto* in = size == 0 ? &kEmpty : static_cast<const std::uint8_t*>(bytes);
  size_ = static_cast<std::uint32_t>(size);
  if (!HasScrambleMarker(in, size)) {
    block_ = in;
    return static_cast<std::int32_t>(ReadResult::kRead);
  }
  owned_.reset(static_cast<std::uint8_t*>(platform::AllocFixedBlock(size + 1)));
  std::uint8_t* block = owned_.get();
  if (block == nullptr) {
    // size_ was set above and has to return to 0.
    Release();
    return static_cast<std::int32_t>(ReadResult::kNoMemory);
  }
  std::memcpy(block, in, kScrambleMarkerSize);
  // Restores while copying, which leaves the caller's bytes untouched.
  for (std::size_t i = kScrambleMarkerSize; i < size; ++i) block[i] = RestoreByte(in[i]);
  block[size] = 0;
  block_ = block;
  scrambled_ = true;
  return static_cast<std::int32_t>(ReadResult::kRead);
}

std::int32_t FileImage::Write(std::string_view name, const void* bytes, std::uint32_t count) {
  return static_cast<std::int32_t>(WriteReplacing(name, bytes, count));
}

// The size is tested first so that memcmp never reads past a buffer shorter than the marker.
bool HasScrambleMarker(const std::uint8_t* bytes, std::size_t size) {
  return size >= kScrambleMarkerSize &&
         std::memcmp(bytes, kScrambleMarker, kScrambleMarkerSize) == 0;
}

}  // namespace dusk
