// Loading a picture with its own transparency, for users of the alpha blits.
// Its result names the cause of a failure (LoadFailure), since a caller that
// keeps transparency is usually a tool that must tell its user why.
#include "dusk/base/picture_size.h"
#include "dusk/file/file.h"
#include "dusk/image/image.h"
#include "dusk/platform/file.h"
#include "dusk/surface/dib_bitmap.h"
#include "dusk/surface/kbi.h"
#include "dusk/surface/surface.h"

namespace dusk {
namespace {

constexpr std::int32_t Code(LoadFailure failure) { return static_cast<std::int32_t>(failure); }

// FileImage::Read's failures. kNoMemory is a file beyond the largest block,
// too large for a picture, or a block the heap could not give, which the
// file-name form tells apart (NoBlockFor).
LoadFailure ReadFailure(ReadResult read) {
  switch (read) {
    case ReadResult::kEmptyName:
    case ReadResult::kNotFound:
      return LoadFailure::kMissing;
    case ReadResult::kNoMemory:
      return LoadFailure::kTooLarge;
    default:
      return LoadFailure::kUnreadable;
  }
}

// A picture of a declared size that could not be held: a side that is not
// positive is damage, a size the rules refuse too large; else the memory ran
// out.
LoadFailure HoldFailure(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) return LoadFailure::kDamaged;
  return platform::PictureSizeAllowed(width, height) ? LoadFailure::kNoMemory
                                                     : LoadFailure::kTooLarge;
}

// A file that no decoder kind took: the picture kind's cause where it ran
// out of memory or refused the size, else what its first bytes claim.
LoadFailure RefusalFailure(const FileImage& file, const ImageDecoder& decoder) {
  switch (decoder.PictureCause()) {
    case codecs::DecodeCause::kNoMemory:
      return LoadFailure::kNoMemory;
    case codecs::DecodeCause::kTooLarge:
      return LoadFailure::kTooLarge;
    default:
      break;
  }
  const PictureSniff sniff = SniffPicture(file.GetContent(), file.GetContentSize());
  if (sniff.format == PictureFormat::kUnknown) return LoadFailure::kNotAPicture;
  if (sniff.width > 0 && sniff.height > 0 &&
      !platform::PictureSizeAllowed(sniff.width, sniff.height)) {
    return LoadFailure::kTooLarge;
  }
  return LoadFailure::kDamaged;
}

// Whether a read that found no memory had a file on disk small enough for
// one block: then the heap refused it, and the memory is what ran out.
bool NoBlockFor(std::string_view fileName) {
  constexpr std::uint64_t kLargestBlock = 0xFFFFFFFEu;  // as FileImage reads
  const platform::File file = platform::File::OpenForRead(NormalizePath(fileName));
  std::uint64_t size = 0;
  return file.IsOpen() && file.GetSize(size) && size <= kLargestBlock;
}

}  // namespace

std::int32_t SurfaceImpl::LoadWithAlpha(std::string_view fileName) {
  Release();  // before the file is read, so that the two are never held at once
  // The file outlives the decoder, which reads its bytes in place.
  FileImage file;
  const std::int32_t read = file.Read(fileName);
  if (static_cast<ReadResult>(read) == ReadResult::kNoMemory && NoBlockFor(fileName)) {
    return Code(LoadFailure::kNoMemory);
  }
  return LoadWithAlphaRead(file, read);
}

std::int32_t SurfaceImpl::LoadWithAlphaRead(FileImage& file, std::int32_t read) {
  Release();
  if (static_cast<ReadResult>(read) != ReadResult::kRead) {
    return Code(ReadFailure(static_cast<ReadResult>(read)));
  }
  std::string extension = file.GetExtension();
  ToLowerCase(extension);
  if (extension == "kbi") {
    switch (static_cast<KbiResult>(LoadKbiContent(file.GetContent(), file.GetContentSize()))) {
      case KbiResult::kLoaded:
        return Code(LoadFailure::kNone);
      case KbiResult::kSizeNotAllowed: {
        // Only a content of at least a header gets this far.
        const KbiHeader header = ReadKbiHeader(file.GetContent());
        return Code(HoldFailure(header.width, header.height));
      }
      default:
        return Code(LoadFailure::kDamaged);
    }
  }

  std::unique_ptr<ImageDecoder> decoder = CreateDecoder();
  if (!decoder) return Code(LoadFailure::kNoMemory);
  if (decoder->Load(&file) != 0) return Code(RefusalFailure(file, *decoder));
  std::int32_t width = 0;
  std::int32_t height = 0;
  if (decoder->GetSize(&width, &height) != 0) return Code(LoadFailure::kDamaged);
  DibBitmap bitmap;
  if (bitmap.Create(width, height, 32) != 0) return Code(HoldFailure(width, height));
  auto* bits = reinterpret_cast<Pixel32*>(bitmap.Bits());
  if (decoder->Copy32(bits, width * 4) != 0 && decoder->Draw(bitmap.Dc()) != 0) {
    return Code(LoadFailure::kDamaged);
  }
  if (Allocate(width, height) != 0) return Code(HoldFailure(width, height));

  const std::size_t count = std::size_t(width) * std::size_t(height);
  Pixel32* p = GetPixels();
  MovePixels(p, bits, count);
  if (decoder->ApplyAlpha(p, width * 4) != 0) {
    for (std::size_t i = 0; i < count; ++i) p[i] |= 0xFF000000u;
  }
  bool translucent = false;
  for (std::size_t i = 0; i < count && !translucent; ++i) translucent = p[i] < 0xFF000000u;
  AlphaFlag() = translucent;
  SetLoaded(true);
  SetColorKeyAt(0, 0);
  return 0;
}

std::int32_t Surface::LoadWithAlpha(std::string_view fileName) {
  return impl_ ? impl_->LoadWithAlpha(fileName) : Code(LoadFailure::kNoMemory);
}

}  // namespace dusk
