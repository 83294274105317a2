#include "dusk/surface/picture_info.h"

#include <algorithm>
#include <limits>

#include "dusk/base/alloc.h"
#include "dusk/file/file.h"
#include "dusk/image/codecs/kinds.h"
#include "dusk/image/image.h"
#include "dusk/platform/file.h"
#include "dusk/surface/kbi.h"
#include "dusk/surface/surface.h"

namespace dusk {
namespace {

// PictureKind names the table's kinds by their ids (codecs/kinds.h).
constexpr PictureKind KindOfFormat(PictureFormat format) {
  return static_cast<PictureKind>(format);
}
static_assert(KindOfFormat(PictureFormat::kUnknown) == PictureKind::kUnknown &&
              KindOfFormat(PictureFormat::kGif) == PictureKind::kGif &&
              KindOfFormat(PictureFormat::kPlugin) == PictureKind::kPlugin &&
              KindOfFormat(PictureFormat::kWebp) == PictureKind::kWebp &&
              KindOfFormat(PictureFormat::kAvif) == PictureKind::kAvif &&
              KindOfFormat(PictureFormat::kTiff) == PictureKind::kTiff);

// A kbi file: its header tells the kind and the size.
void ProbeKbi(const FileImage& file, PictureInfo& info) {
  if (file.GetContentSize() < kKbiHeaderSize) return;
  const KbiHeader header = ReadKbiHeader(file.GetContent());
  info.kind = header.compression == 0 ? PictureKind::kKbiRaw : PictureKind::kKbiCompressed;
  info.width = header.width;
  info.height = header.height;
}

// What the first bytes of any other file claim it to be.
void ProbeSniffed(const FileImage& file, PictureInfo& info) {
  const PictureSniff sniff = SniffPicture(file.GetContent(), file.GetContentSize());
  info.kind = KindOfFormat(sniff.format);
  info.form = sniff.form;
  info.width = sniff.width;
  info.height = sniff.height;
}

// Any other file: the first bytes tell what it claims to be, the decoder
// whether a plug-in takes it.
void ProbeDecoded(FileImage& file, PictureInfo& info) {
  ProbeSniffed(file, info);
  std::unique_ptr<ImageDecoder> decoder = CreateDecoder();
  if (decoder && decoder->Load(&file) == 0 &&
      decoder->ActiveKind() == ImageDecoder::Kind::kPlugin) {
    info.kind = PictureKind::kPlugin;
    info.form.clear();
  }
}

// The bytes read of a file that the memory cannot hold whole: enough for
// the header of every kind, as far as their sizes and forms are told.
constexpr std::uint32_t kHeadBytes = 64 * 1024;

// A file on disk too large for the memory left: its kind, size and form
// from its first bytes, and its size on disk. A plug-in's file tells no
// kind this way, nor does a member of an archive, which is read whole.
void ProbeHead(std::string_view name, std::string_view extension, PictureInfo& info) {
  platform::File disk = platform::File::OpenForRead(NormalizePath(name));
  std::uint64_t size = 0;
  if (!disk.IsOpen() || !disk.GetSize(size)) return;
  const auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, kHeadBytes));
  auto head = platform::TryAllocArray<std::uint8_t>(std::max<std::uint32_t>(want, 1));
  std::uint32_t got = 0;
  if (!head || !disk.Read(head.get(), want, got)) return;
  FileImage file;
  if (file.ReadMemory(head.get(), got, name) != 0) return;
  info.scrambled = file.IsScrambled();
  const std::uint64_t marker = info.scrambled ? kScrambleMarkerSize : 0;
  if (size - marker <= std::numeric_limits<std::uint32_t>::max()) {
    info.fileSize = static_cast<std::uint32_t>(size - marker);
  }
  if (extension == "kbi") {
    ProbeKbi(file, info);
  } else {
    ProbeSniffed(file, info);
  }
}

}  // namespace

PictureInfo ProbePicture(std::string_view name) {
  PictureInfo info;
  Surface surface;
  info.loadResult = surface.LoadWithAlpha(name);
  info.failure = static_cast<LoadFailure>(info.loadResult);
  std::string extension = GetExtension(name);
  ToLowerCase(extension);
  FileImage file;
  const auto read = static_cast<ReadResult>(file.Read(name));
  if (read == ReadResult::kNoMemory) ProbeHead(name, extension, info);
  if (read != ReadResult::kRead) return info;
  info.fileSize = file.GetContentSize();
  info.scrambled = file.IsScrambled();
  if (!platform::File::OpenForRead(NormalizePath(name)).IsOpen()) {
    std::string archive, member;
    ArchiveOf(name, archive, member);
    info.archive = platform::SystemName(archive);
  }

  if (extension == "kbi") {
    ProbeKbi(file, info);
  } else {
    ProbeDecoded(file, info);
  }
  if (info.loadResult == 0) {
    std::int32_t width = 0, height = 0;
    surface.GetSize(width, height);
    info.width = width;
    info.height = height;
    info.hasAlpha = surface.HasAlpha();
  }
  return info;
}

std::string_view PictureKindName(PictureKind kind) {
  const auto id = static_cast<std::size_t>(kind);
  const auto kinds = codecs::PictureKinds();
  return id >= 1 && id <= kinds.size() ? kinds[id - 1]->name : "unknown";
}

std::vector<PictureKindAbility> PictureKindAbilities() {
  std::vector<PictureKindAbility> abilities;
  for (const codecs::PictureKindEntry* kind : codecs::PictureKinds()) {
    // Bitmaps, kbi files and plug-ins are read by other parts of the
    // library than the table's decoders; bitmaps and kbi files are written
    // by the surface itself.
    const bool readElsewhere =
        kind->format == PictureFormat::kBmp || kind->format == PictureFormat::kKbiRaw ||
        kind->format == PictureFormat::kKbiCompressed || kind->format == PictureFormat::kPlugin;
    const bool writtenBySurface = kind->format == PictureFormat::kBmp ||
                                  kind->format == PictureFormat::kKbiRaw ||
                                  kind->format == PictureFormat::kKbiCompressed;
    abilities.push_back({KindOfFormat(kind->format),
                         readElsewhere || kind->decode != nullptr || kind->decodeWhole != nullptr ||
                             kind->decodeRegion != nullptr,
                         writtenBySurface || kind->encode != nullptr});
  }
  return abilities;
}

std::string_view LoadFailureName(LoadFailure failure) {
  switch (failure) {
    case LoadFailure::kNone:
      return "loads";
    case LoadFailure::kMissing:
      return "missing";
    case LoadFailure::kUnreadable:
      return "cannot be read";
    case LoadFailure::kNotAPicture:
      return "not a picture";
    case LoadFailure::kDamaged:
      return "damaged";
    case LoadFailure::kTooLarge:
      return "too large";
    case LoadFailure::kNoMemory:
      return "no memory";
  }
  return "unknown";
}

}  // namespace dusk
