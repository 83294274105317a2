#include "dusk/surface/picture_info.h"

#include "dusk/file/file.h"
#include "dusk/image/image.h"
#include "dusk/platform/file.h"
#include "dusk/platform/picture.h"
#include "dusk/surface/kbi.h"
#include "dusk/surface/surface.h"

namespace dusk {
namespace {

PictureKind KindOfFormat(PictureFormat format) {
  switch (format) {
    case PictureFormat::kBmp: return PictureKind::kBmp;
    case PictureFormat::kJpeg: return PictureKind::kJpeg;
    case PictureFormat::kPng: return PictureKind::kPng;
    case PictureFormat::kGif: return PictureKind::kGif;
    case PictureFormat::kUnknown: break;
  }
  return PictureKind::kUnknown;
}

bool SizeAllowed(std::int64_t width, std::int64_t height) {
  return platform::PictureSizeAllowed(width, height);
}

// A kbi file: its header decides the kind and the size, its load the rest.
void ProbeKbi(const FileImage& file, PictureInfo& info) {
  if (file.GetContentSize() < kKbiHeaderSize) {
    info.failure = LoadFailure::kDamaged;
    return;
  }
  const KbiHeader header = ReadKbiHeader(file.GetContent());
  info.kind = header.compression == 0 ? PictureKind::kKbiRaw : PictureKind::kKbiCompressed;
  info.width = header.width;
  info.height = header.height;
  if (info.loadResult == 0) return;
  if (header.width <= 0 || header.height <= 0 || info.loadResult != 2) {
    info.failure = LoadFailure::kDamaged;
  } else {
    info.failure = SizeAllowed(header.width, header.height) ? LoadFailure::kNoMemory
                                                            : LoadFailure::kTooLarge;
  }
}

// Any other file: the decoder names the kind that takes it, the first bytes
// what it claims to be.
void ProbeDecoded(FileImage& file, PictureInfo& info) {
  const PictureSniff sniff = SniffPicture(file.GetContent(), file.GetContentSize());
  info.kind = KindOfFormat(sniff.format);
  info.form = sniff.form;
  info.width = sniff.width;
  info.height = sniff.height;
  std::unique_ptr<ImageDecoder> decoder = CreateDecoder();
  if (!decoder) {
    info.failure = LoadFailure::kNoMemory;
    return;
  }
  const bool accepted = decoder->Load(&file) == 0;
  if (accepted && decoder->ActiveKind() == ImageDecoder::Kind::kPlugin) {
    info.kind = PictureKind::kPlugin;
    info.form.clear();
  }
  if (info.loadResult == 0) return;
  if (!accepted && sniff.format == PictureFormat::kUnknown) {
    info.failure = LoadFailure::kNotAPicture;
  } else if (info.width > 0 && info.height > 0 && !SizeAllowed(info.width, info.height)) {
    info.failure = LoadFailure::kTooLarge;
  } else if (info.loadResult == 3) {
    info.failure = LoadFailure::kNoMemory;
  } else {
    info.failure = LoadFailure::kDamaged;
  }
}

}  // namespace

PictureInfo ProbePicture(std::string_view name) {
  PictureInfo info;
  FileImage file;
  const std::int32_t read = file.Read(name);
  if (read != 0) {
    info.loadResult = 1;
    info.failure = read == 1 || read == -1 ? LoadFailure::kMissing
                   : read == 3             ? LoadFailure::kTooLarge
                                           : LoadFailure::kUnreadable;
    return info;
  }
  info.fileSize = file.GetContentSize();
  info.scrambled = file.IsScrambled();
  if (!platform::File::OpenForRead(NormalizePath(name)).IsOpen()) {
    std::string archive, member;
    ArchiveOf(name, archive, member);
    info.archive = platform::SystemName(archive);
  }

  Surface surface;
  info.loadResult = surface.LoadWithAlpha(name);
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
    info.failure = LoadFailure::kNone;
  }
  return info;
}

std::string_view PictureKindName(PictureKind kind) {
  switch (kind) {
    case PictureKind::kBmp: return "bmp";
    case PictureKind::kJpeg: return "jpeg";
    case PictureKind::kPng: return "png";
    case PictureKind::kGif: return "gif";
    case PictureKind::kKbiRaw: return "kbi (raw)";
    case PictureKind::kKbiCompressed: return "kbi (compressed)";
    case PictureKind::kPlugin: return "plug-in";
    case PictureKind::kUnknown: break;
  }
  return "unknown";
}

std::string_view LoadFailureName(LoadFailure failure) {
  switch (failure) {
    case LoadFailure::kNone: return "loads";
    case LoadFailure::kMissing: return "missing";
    case LoadFailure::kUnreadable: return "cannot be read";
    case LoadFailure::kNotAPicture: return "not a picture";
    case LoadFailure::kDamaged: return "damaged";
    case LoadFailure::kTooLarge: return "too large";
    case LoadFailure::kNoMemory: return "no memory";
  }
  return "unknown";
}

}  // namespace dusk
