/// \file
/// File access: what this folder offers.
///
/// Paths are byte strings in the process's code page (platform/codepage.h);
/// a double-byte character is always walked as one, so its second byte is
/// never taken for a separator or a letter. "\" and "/" both separate; the
/// normal form is absolute and uses "\" only.
///
/// FileImage holds one whole file in one block of memory. Read finds the file
/// on disk or, failing that, as a member of the archive that stands for its
/// folder (`C:\game\bg\title.bmp` in `C:\game\bg.dat`), decompresses LZSS members
/// and restores scrambled content. LzssDecoder is the decompressor that the
/// archives and the kbi pictures share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dusk/file/file_results.h"

namespace dusk {

// ---- Paths -------------------------------------------------------------

/// The current directory as first seen, ending with a separator, in the
/// normal form. Asked of the system once per process, from any thread; a
/// failing call gives "" and leaves the cache empty (it is asked again).
[[nodiscard]] std::string GetCurrentFolder();

/// The absolute form of \p name with `\` separators.
///
/// Absolute names (beginning with `\\`, holding ":", or, on POSIX,
/// beginning with "/") keep their components; a relative one is put after
/// the current folder once its leading "./", "../" and separators are
/// resolved. An empty relative name gives the current folder itself.
/// Normalize a name once: on POSIX the result begins with `\`, which read
/// again would be relative.
[[nodiscard]] std::string NormalizePath(std::string_view name);

/// Cuts \p path to the folder holding its last component: `C:\a\b.bmp`
/// gives `C:\a\`, `C:\a\` gives `C:\`, `b.bmp` gives `b.bmp\`; a network
/// path never goes above its share.
void FolderOf(std::string& path);

/// The last component of \p path; the whole path without a separator, ""
/// when it ends with one.
[[nodiscard]] std::string GetFileName(std::string_view path);

/// The text after the last "." of the last component of \p path, letter
/// case kept; "" without one (a dot in a folder's name does not count).
[[nodiscard]] std::string GetExtension(std::string_view path);

/// Turns A to Z into a to z in place; every other byte, and both bytes of a
/// double-byte character, stay.
void ToLowerCase(std::string& text);

// ---- LZSS --------------------------------------------------------------

/// Decompresses the LZSS streams of the archives and of kbi pictures.
///
/// The stream works on a 4096-byte window starting zeroed with its write
/// position at 4078: groups of a flag byte (bits from the lowest up, 1 a
/// literal, 0 a two-byte reference of 3 to 18 bytes) and their items. The
/// window's bytes are read back from the output itself, so decoding
/// allocates nothing and the destination must be readable as well as
/// writable.
class LzssDecoder {
 public:
  static constexpr std::uint32_t kWindowSize = 4096;  ///< Bytes in the window.
  static constexpr std::uint32_t kMaxMatch = 18;      ///< The longest reference.
  /// The window's first write position.
  static constexpr std::uint32_t kStartPosition = kWindowSize - kMaxMatch;

  /// Writes exactly \p count bytes to \p destination, reading as much of
  /// \p source as that takes. 1 when count is 0 (nothing is written),
  /// otherwise 0. Only for sources known to hold enough bytes: prefer the
  /// bounded form.
  [[nodiscard]] std::int32_t Decode(const std::uint8_t* source, std::uint8_t* destination,
                                    std::uint32_t count);

  /// The same, reading no more than \p sourceSize bytes of \p source. 0; 1
  /// when count is 0; 2 when the source ends before count bytes are written
  /// (the bytes decoded so far are in destination).
  [[nodiscard]] std::int32_t Decode(const std::uint8_t* source, std::size_t sourceSize,
                                    std::uint8_t* destination, std::uint32_t count);
};

/// The same stream handed out piece by piece: each Read gives the next bytes
/// of the output, and the decoder keeps only the 4096-byte window, so a part
/// of a long output costs no more memory than itself. Bytes that the
/// bounded Decode would write for a count are, in order, those a stream
/// gives.
class LzssStream {
 public:
  /// Reads no more than \p sourceSize bytes of \p source, which must stay
  /// valid while the stream is used.
  LzssStream(const std::uint8_t* source, std::size_t sourceSize);

  /// Writes the next \p count output bytes to \p destination, or passes
  /// over them when it is null. False when the source ends first; the bytes
  /// decoded by then are written, and every later Read of a byte is false.
  [[nodiscard]] bool Read(std::uint8_t* destination, std::size_t count);

 private:
  [[nodiscard]] bool Next(std::uint8_t* byte);

  const std::uint8_t* source_;
  std::size_t sourceSize_;
  std::size_t in_ = 0;
  std::uint32_t flags_ = 0;
  std::uint32_t matchAt_ = 0;    // the window position a reference reads next
  std::uint32_t matchLeft_ = 0;  // bytes of that reference still to give
  std::uint32_t position_ = LzssDecoder::kStartPosition;
  std::array<std::uint8_t, LzssDecoder::kWindowSize> window_{};
};

/// The longest stream LzssEncode can produce for \p size bytes: every byte a
/// literal, one flag byte for each eight.
[[nodiscard]] constexpr std::size_t LzssMaxEncodedSize(std::size_t size) {
  return size + (size + 7) / 8;
}

/// Compresses \p size bytes of \p input into a stream that LzssDecoder
/// restores exactly (references of 3 to 18 bytes found in the last 4095
/// bytes and in the zeroed window). \p output has room for
/// LzssMaxEncodedSize(size) bytes; \p outputSize becomes the stream's
/// length. False when there is no memory for the match finder.
[[nodiscard]] bool LzssEncode(const std::uint8_t* input, std::size_t size, std::uint8_t* output,
                              std::size_t& outputSize);

// ---- Scrambled content ----------------------------------------------------

/// A content that begins with these 4 bytes ("KPK1") is scrambled: every
/// byte after them has its two 4-bit halves exchanged and is then combined
/// with kScrambleMask by exclusive-or. The marker is not part of the content.
inline constexpr char kScrambleMarker[4] = {'K', 'P', 'K', '1'};
inline constexpr std::size_t kScrambleMarkerSize = 4;  ///< Bytes of kScrambleMarker.
inline constexpr std::uint8_t kScrambleMask = 0xA5;    ///< The scrambling's exclusive-or.

/// One content byte as a scrambled file stores it.
constexpr std::uint8_t ScrambleByte(std::uint8_t b) {
  return static_cast<std::uint8_t>(((b << 4) | (b >> 4)) ^ kScrambleMask);
}
/// One stored byte of a scrambled file as content: ScrambleByte undone.
constexpr std::uint8_t RestoreByte(std::uint8_t b) {
  b = static_cast<std::uint8_t>(b ^ kScrambleMask);
  return static_cast<std::uint8_t>((b << 4) | (b >> 4));
}

/// Whether the \p size bytes at \p bytes begin with the marker (and so hold at
/// least 4 bytes).
[[nodiscard]] bool HasScrambleMarker(const std::uint8_t* bytes, std::size_t size);

// ---- Archives ----------------------------------------------------------

/// \name Archive layout
/// An archive stands for one folder and is named after it with ".dat"
/// appended. Little-endian 32-bit integers throughout: the 8-byte magic, the
/// entry count, then the entries back to back. An entry is a 32-byte name
/// field (the bare member name, 0-terminated; without a 0 byte all 32 bytes
/// are the name), the offset of the member's bytes from the start of the
/// archive and the member's size; the extended form adds the stored size,
/// and a member whose stored size differs from its size is LZSS-compressed.
///@{
inline constexpr std::string_view kPlainArchiveMagic = "kobupack";     ///< ArchiveForm::kPlain.
inline constexpr std::string_view kExtendedArchiveMagic = "kobupkEx";  ///< ArchiveForm::kExtended.
inline constexpr std::size_t kArchiveMagicSize = 8;                    ///< Bytes of the magic.
inline constexpr std::size_t kArchiveHeaderSize = 12;  ///< The magic and the entry count.
inline constexpr std::size_t kArchiveNameSize = 32;    ///< Bytes of an entry's name field.
inline constexpr std::size_t kPlainEntrySize = 40;     ///< Name, offset, size.
inline constexpr std::size_t kExtendedEntrySize = 44;  ///< Name, offset, size, stored size.
///@}

/// The two forms of archive.
enum class ArchiveForm {
  kPlain,     ///< "kobupack": members stored as they are.
  kExtended,  ///< "kobupkEx": members LZSS-compressed where that is smaller.
};

/// One entry of an archive's directory.
struct ArchiveEntry {
  std::string name;          ///< As stored, letter case kept.
  std::uint32_t offset = 0;  ///< Where the member's bytes begin, from the archive's start.
  std::uint32_t size = 0;    ///< Content bytes.
  std::uint32_t stored = 0;  ///< Bytes in the archive; compressed when != size.
};

/// Whether \p name can be a member: a bare file name of 1 to 31 bytes,
/// without a 0 byte, separator or ":", and neither "." nor "..".
[[nodiscard]] bool IsArchiveMemberName(std::string_view name);

/// Reads the directory of an archive held in memory, \p size bytes at
/// \p bytes, into \p form and \p entries. False when the magic is neither
/// form's, the count is 0, the directory is cut short, or a member's stored
/// bytes lie outside the archive.
[[nodiscard]] bool ParseArchiveDirectory(const std::uint8_t* bytes, std::size_t size,
                                         ArchiveForm& form, std::vector<ArchiveEntry>& entries);

/// The archive in which FileImage::Read looks for \p name when it is not on
/// disk (in normal form, as NormalizePath gives it), and the member name it
/// looks for there (lower-cased); both empty when name has no folder to
/// stand for.
void ArchiveOf(std::string_view name, std::string& archive, std::string& member);

/// Lays out an archive in memory: the header, the directory in the order the
/// members were added, then the members' bytes in the same order.
class ArchiveBuilder {
 public:
  /// The longest member name: the name field keeps room for its 0 byte.
  static constexpr std::size_t kMaxNameSize = kArchiveNameSize - 1;

  /// An empty archive of the given form.
  explicit ArchiveBuilder(ArchiveForm form) : form_(form) {}

  /// Adds a member of \p size bytes, compressed in the extended form when
  /// that is smaller. False, adding nothing, when IsArchiveMemberName
  /// refuses the name, when the archive would outgrow 32-bit offsets, or
  /// without memory. Names are not checked for repeats: Read finds the
  /// first.
  [[nodiscard]] bool Add(std::string_view name, const std::uint8_t* bytes, std::uint32_t size);

  /// Sets \p archive to the whole archive. False when there is no memory.
  [[nodiscard]] bool Build(std::vector<std::uint8_t>& archive) const;

 private:
  struct Member {
    std::string name;
    std::uint32_t size;
    std::vector<std::uint8_t> stored;
  };
  ArchiveForm form_;
  std::vector<Member> members_;
  std::uint64_t dataSize_ = 0;
};

// ---- File image --------------------------------------------------------

/// One whole file in one block of memory, followed by one 0 byte, read from
/// disk or from the archive of its folder. Not copyable.
class FileImage {
 public:
  /// An empty image.
  FileImage() = default;
  /// Frees the block.
  virtual ~FileImage();
  FileImage(const FileImage&) = delete;
  FileImage& operator=(const FileImage&) = delete;

  /// Reads the file named \p name, from disk or, when it is not there, as a
  /// member of the archive that stands for its folder (ArchiveOf; member
  /// names compare in lower case); LZSS members are decompressed and
  /// scrambled content restored.
  ///
  /// | result | ReadResult | cause |
  /// |---|---|---|
  /// | 0 | kRead | read |
  /// | -1 | kEmptyName | empty name; the image is unchanged |
  /// | 1 | kNotFound | not on disk and not found in an archive (no archive, not an archive, no such member, an offset past its end) |
  /// | 2 | kNoSize | the size on disk cannot be obtained |
  /// | 3 | kNoMemory | no memory for the block, or a file of more than 2^32 - 2 bytes, which cannot have one |
  /// | 4 | kReadFailed | reading the data failed (also a member that lies outside its archive or a compressed member that ends early) |
  /// | 5 | kCloseFailed | closing failed |
  ///
  /// On every nonzero result but -1 the image is empty.
  [[nodiscard]] std::int32_t Read(std::string_view name);

  /// The content: after the scramble marker when the file was scrambled.
  /// Null for an empty image.
  const std::uint8_t* GetContent() const;
  /// Bytes of the content (the marker not counted); 0 for an empty image.
  [[nodiscard]] std::uint32_t GetContentSize() const;

  /// The extension of the name given to the last Read or ReadMemory, letter
  /// case kept; empty after AttachMemory.
  [[nodiscard]] std::string GetExtension() const;

  /// Whether the content was scrambled on disk (and is now restored).
  [[nodiscard]] bool IsScrambled() const { return scrambled_; }

  /// Frees the block (an attached one is only forgotten). Always 0.
  std::int32_t Release();

  /// Refers to the caller's \p size bytes at \p bytes, taken as they are
  /// (no scrambling is undone), until the next Read, AttachMemory or
  /// Release. The caller keeps them alive. Always 0.
  [[nodiscard]] std::int32_t AttachMemory(const void* bytes, std::uint32_t size);

  /// The image Read would give of a file holding the caller's \p size bytes
  /// at \p bytes and named \p name: the bytes are referred to in place,
  /// except that scrambled content (kScrambleMarker first) is restored into
  /// a block of the image's own. \p name need not exist; only its extension
  /// counts (GetExtension), as it does for a file read by that name. The
  /// caller keeps the bytes alive and unchanged until the next Read,
  /// AttachMemory, ReadMemory or Release. \p bytes may be null when \p size
  /// is 0, which gives the content of an empty file.
  ///
  /// Results, ReadResult's values: 0 kRead; 3 kNoMemory, the image empty,
  /// for more than 2^32 - 2 bytes (as Read refuses such a file) or no memory
  /// for the restored block.
  [[nodiscard]] std::int32_t ReadMemory(const void* bytes, std::size_t size,
                                        std::string_view name = {});

  /// Writes \p count bytes to the file named \p name, a new one or one that
  /// replaces an existing regular file.
  ///
  /// The bytes go to a temporary file beside it, which takes the file's
  /// place only when all of them are written and it closed without an
  /// error; whatever fails, the file keeps what it held before and no
  /// temporary file remains. Threads may write files in one folder at once.
  /// Results, WriteResult's values: 0 written; 1 the file can be neither
  /// opened for writing nor created (also a name that is not a regular file:
  /// a folder, a FIFO, a device, or a folder that does not exist); 2 writing
  /// failed; 3 closing or putting the file in place failed.
  [[nodiscard]] static std::int32_t Write(std::string_view name, const void* bytes,
                                          std::uint32_t count);

 private:
  struct BlockFree {
    void operator()(std::uint8_t* block) const;
  };

  ReadResult ReadOpen(std::string_view name);

  std::unique_ptr<std::uint8_t, BlockFree> owned_;
  const std::uint8_t* block_ = nullptr;
  std::uint32_t size_ = 0;
  bool scrambled_ = false;
  std::string name_;
};

}  // namespace dusk
