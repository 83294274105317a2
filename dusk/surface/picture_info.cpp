#include "dusk/surface/picture_info.h"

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
              KindOfFormat(PictureFormat::kTiff) == PictureKind::kTiff);

// A kbi file: its header tells the kind and the size.
void ProbeKbi(const FileImage& file, PictureInfo& info) {
  if (file.GetContentSize() < kKbiHeaderSize) return;
  const KbiHeader header = ReadKbiHeader(file.GetContent());
  info.kind = header.compression == 0 ? PictureKind::kKbiRaw : PictureKind::kKbiCompressed;
  info.width = header.width;
  info.height = header.height;
}

// Any other file: the first bytes tell what it claims to be, the decoder
// whether a plug-in takes it.
void ProbeDecoded(FileImage& file, PictureInfo& info) {
  const PictureSniff sniff = SniffPicture(file.GetContent(), file.GetContentSize());
  info.kind = KindOfFormat(sniff.format);
  info.form = sniff.form;
  info.width = sniff.width;
  info.height = sniff.height;
  std::unique_ptr<ImageDecoder> decoder = CreateDecoder();
  if (decoder && decoder->Load(&file) == 0 &&
      decoder->ActiveKind() == ImageDecoder::Kind::kPlugin) {
    info.kind = PictureKind::kPlugin;
    info.form.clear();
  }
}

}  // namespace

PictureInfo ProbePicture(std::string_view name) {
  PictureInfo info;
  Surface surface;
  info.loadResult = surface.LoadWithAlpha(name);
  info.failure = static_cast<LoadFailure>(info.loadResult);
  FileImage file;
  if (static_cast<ReadResult>(file.Read(name)) != ReadResult::kRead) return info;
  info.fileSize = file.GetContentSize();
  info.scrambled = file.IsScrambled();
  if (!platform::File::OpenForRead(NormalizePath(name)).IsOpen()) {
    std::string archive, member;
    ArchiveOf(name, archive, member);
    info.archive = platform::SystemName(archive);
  }

  std::string extension = GetExtension(name);
  ToLowerCase(extension);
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
