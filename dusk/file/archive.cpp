/*
 * Converts between an archive's bytes and its members, wholly in memory. Parsing checks the header
 * first and then each entry's range against the archive's size, so a caller never gets a partly
 * read directory. Building takes two steps: Add prepares each member's stored bytes and keeps a
 * running total, and Build uses that total to allocate once and lay everything out. Add's limit on
 * the total is what lets Build write offsets as 32-bit numbers.
 */
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dusk/file/file.h"
#include "dusk/platform/codepage.h"

namespace dusk {
namespace {

// Works byte by byte, so p needs no alignment and the host's byte order does not matter: 34 00 00
// 00 gives 52. The casts come before the shifts because a high byte shifted by 24 would not fit a
// signed int.
std::uint32_t LoadLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void StoreLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

// The answer depends on the active code page, which decides where double-byte characters lie.
bool IsArchiveMemberName(std::string_view name) {
  if (name.empty() || name.size() > ArchiveBuilder::kMaxNameSize) return false;
  if (name == "." || name == "..") return false;
  platform::CodePage page = platform::ActiveCodePage();
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (platform::IsLeadByte(page, static_cast<unsigned char>(c))) {
      // Passes over the second byte of a double-byte character. In code page 932 it can be 0x5C,
      // as in 95 5C, and would otherwise be refused as a backslash.
      ++i;
    } else if (c == '\0' || c == '\\' || c == '/' || c == ':') {
      return false;
    }
  }
  return true;
}

namespace {

constexpr std::uint64_t kLargestArchive = 0xFFFFFFFFu;

}  // namespace

// form is set as soon as the magic matches, so it can change even when the result is false;
// entries is empty after every failure.
bool ParseArchiveDirectory(const std::uint8_t* bytes, std::size_t size, ArchiveForm& form,
                           std::vector<ArchiveEntry>& entries) {
  entries.clear();
  if (size < kArchiveHeaderSize) return false;
  std::string_view magic(reinterpret_cast<const char*>(bytes), kArchiveMagicSize);
  if (magic == kPlainArchiveMagic) {
    form = ArchiveForm::kPlain;
  } else if (magic == kExtendedArchiveMagic) {
    form = ArchiveForm::kExtended;
  } else {
    return false;
  }
  const std::uint32_t count = LoadLe32(bytes + kArchiveMagicSize);
  const std::size_t entrySize =
      form == ArchiveForm::kExtended ? kExtendedEntrySize : kPlainEntrySize;
  // Dividing keeps a huge count from overflowing a product, and bounds the reserve below. A plain
  // archive of 57 bytes has room for (57 - 12) / 40 = 1 entry.
  if (count == 0 || count > (size - kArchiveHeaderSize) / entrySize) return false;
  try {
    entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* e = bytes + kArchiveHeaderSize + i * entrySize;
      ArchiveEntry entry;
      std::size_t length = 0;
      while (length < kArchiveNameSize && e[length] != 0) ++length;
      entry.name.assign(reinterpret_cast<const char*>(e), length);
      entry.offset = LoadLe32(e + kArchiveNameSize);
      entry.size = LoadLe32(e + kArchiveNameSize + 4);
      entry.stored =
          form == ArchiveForm::kExtended ? LoadLe32(e + kArchiveNameSize + 8) : entry.size;
      // The offset is tested first so that the subtraction cannot wrap. In 57 bytes, offset 52
      // with 5 stored bytes fits and 6 do not.
      if (entry.offset > size || entry.stored > size - entry.offset) {
        entries.clear();
        return false;
      }
      entries.push_back(std::move(entry));
    }
  } catch (const std::bad_alloc&) {
    entries.clear();
    return false;
  }
  return true;
}

bool ArchiveBuilder::Add(std::string_view name, const std::uint8_t* bytes, std::uint32_t size) {
  if (!IsArchiveMemberName(name)) return false;
  try {
    Member member{std::string(name), size, {}};
    if (form_ == ArchiveForm::kExtended && size > 0) {
      // The encoder needs room for its worst case, 9 bytes for 8 of input, even though such a
      // stream is then dropped.
      std::vector<std::uint8_t> packed(LzssMaxEncodedSize(size));
      std::size_t packedSize = 0;
      if (!LzssEncode(bytes, size, packed.data(), packedSize)) return false;
      // Only a strictly smaller stream can be told apart from plain content.
      if (packedSize < size) {
        packed.resize(packedSize);
        member.stored = std::move(packed);
      }
    }
    // Still empty means that no smaller stream was kept. The copy makes the stored size equal to
    // the size, which marks the content as uncompressed.
    if (member.stored.empty() && size > 0) member.stored.assign(bytes, bytes + size);
    const std::size_t entrySize =
        form_ == ArchiveForm::kExtended ? kExtendedEntrySize : kPlainEntrySize;
    // Counts the new member's directory entry too: a first plain member of 5 bytes gives 12 + 40 +
    // 5 = 57.
    const std::uint64_t total =
        kArchiveHeaderSize + (members_.size() + 1) * entrySize + dataSize_ + member.stored.size();
    if (total > kLargestArchive) return false;
    dataSize_ += member.stored.size();
    members_.push_back(std::move(member));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool ArchiveBuilder::Build(std::vector<std::uint8_t>& archive) const {
  const bool extended = form_ == ArchiveForm::kExtended;
  const std::size_t entrySize = extended ? kExtendedEntrySize : kPlainEntrySize;
  const std::size_t directoryEnd = kArchiveHeaderSize + members_.size() * entrySize;
  try {
    // The zero fill also ends and pads the name fields, into which only the names' own bytes are
    // copied.
    archive.assign(directoryEnd + dataSize_, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::string_view magic = extended ? kExtendedArchiveMagic : kPlainArchiveMagic;
  std::memcpy(archive.data(), magic.data(), kArchiveMagicSize);
  StoreLe32(archive.data() + kArchiveMagicSize, static_cast<std::uint32_t>(members_.size()));
  std::size_t offset = directoryEnd;
  std::uint8_t* entry = archive.data() + kArchiveHeaderSize;
  for (const Member& m : members_) {
    std::memcpy(entry, m.name.data(), m.name.size());
    StoreLe32(entry + kArchiveNameSize, static_cast<std::uint32_t>(offset));
    StoreLe32(entry + kArchiveNameSize + 4, m.size);
    if (extended) {
      StoreLe32(entry + kArchiveNameSize + 8, static_cast<std::uint32_t>(m.stored.size()));
    }
    // An empty member's vector may have a null data pointer, which memcpy must not be given.
    if (!m.stored.empty()) std::memcpy(archive.data() + offset, m.stored.data(), m.stored.size());
    offset += m.stored.size();
    entry += entrySize;
  }
  return true;
}

}  // namespace dusk
