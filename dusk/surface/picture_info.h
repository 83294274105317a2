/// \file
/// What a picture file is and whether it loads, for tools that report on
/// files: where it was found, its kind, size and transparency, and, when it
/// does not load, why.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dusk {

/// What a file holds, as far as its bytes tell. The values are the ids of
/// the library's table of kinds, where kinds added later follow kPlugin;
/// PictureKindName names every one of them.
enum class PictureKind {
  kUnknown,        ///< No kind recognises the bytes.
  kBmp,            ///< A Windows bitmap (PictureInfo::form tells which).
  kJpeg,           ///< A JPEG picture.
  kPng,            ///< A PNG picture.
  kGif,            ///< A GIF picture (its first frame is loaded).
  kKbiRaw,         ///< The library's own format, stored raw.
  kKbiCompressed,  ///< The library's own format, LZSS compressed.
  kPlugin,         ///< Decoded by a plug-in.
  /// A WebP picture (PictureInfo::form: lossy, lossless or animated; the
  /// first frame of an animation is loaded). Builds without libwebp, the
  /// Windows one among them, tell it but do not load it.
  kWebp,
  /// An AVIF picture (PictureInfo::form: image or sequence; the first image
  /// of a sequence is loaded). Builds without libavif, the Windows one
  /// among them, tell it but do not load it.
  kAvif,
  /// A TIFF picture, classic or BigTIFF (PictureInfo::form: depth, colour
  /// model, compression, strips or tiles; the first page is loaded). Builds
  /// without libtiff, the Windows one among them, tell it but do not load it.
  kTiff,
};

/// Why a picture does not load. The values are Surface::LoadWithAlpha's
/// results, so a result converts to its cause with a static_cast.
enum class LoadFailure {
  kNone = 0,         ///< It loads.
  kMissing = 1,      ///< Neither on disk nor in its folder's archive (also an empty name).
  kUnreadable = 2,   ///< Found, but reading it failed.
  kNotAPicture = 3,  ///< No kind accepts it.
  kDamaged = 4,      ///< A known kind whose data is cut short or broken.
  kTooLarge = 5,     ///< Its size is beyond what a picture may have (PictureLimit).
  kNoMemory = 6,     ///< The memory ran out while loading it.
};

/// What ProbePicture found about a file.
struct PictureInfo {
  /// Empty when the file is on disk (or missing); else the archive that held
  /// it, as the system names it.
  std::string archive;
  PictureKind kind = PictureKind::kUnknown;  ///< What the bytes are.
  /// A bitmap's header, depth and compression, a PNG's depth and colour type,
  /// a four-component JPEG's "CMYK", "inverted CMYK" or "YCCK", a WebP's
  /// "lossy", "lossless" or "animated", an AVIF's "image" or "sequence", a
  /// TIFF's depth, colour model, compression and layout ("8-bit RGBA, LZW,
  /// tiles"); empty for the other kinds.
  std::string form;
  std::uint32_t fileSize = 0;  ///< Content bytes, after restoring scrambled content.
  bool scrambled = false;      ///< Whether the content was scrambled on disk.
  /// The picture's width: the loaded one, else the one its header declares
  /// (0 when unknown).
  std::int64_t width = 0;
  std::int64_t height = 0;                   ///< The picture's height, as width.
  bool hasAlpha = false;                     ///< As Surface::LoadWithAlpha reports it.
  std::int32_t loadResult = 0;               ///< Surface::LoadWithAlpha's result.
  LoadFailure failure = LoadFailure::kNone;  ///< The cause of a failed load, loadResult's value.
};

/// Reads and loads the file named \p name (with Surface::LoadWithAlpha) and
/// tells what it found: where it lies, its kind and size, and why it does
/// not load. The way to learn why Surface::Load failed; costs one load of
/// the picture and one read of the file. Never fails itself: a file that
/// cannot be read gives kind kUnknown and its failure, except one on disk
/// that the memory cannot hold whole, which gives the kind, size and form
/// its first bytes declare, its byte count and kNoMemory.
[[nodiscard]] PictureInfo ProbePicture(std::string_view name);

/// A short lower-case word for a kind, for reports: "bmp", "jpeg", "png",
/// "gif", "kbi (raw)", "kbi (compressed)", "plug-in", "unknown".
[[nodiscard]] std::string_view PictureKindName(PictureKind kind);
/// What this build does with a kind of picture: a kind whose library the
/// build was made without (WebP, AVIF or TIFF where CMake did not find it,
/// and on Windows) is still told by ProbePicture, but does not load.
struct PictureKindAbility {
  PictureKind kind = PictureKind::kUnknown;  ///< The kind.
  bool reads = false;                        ///< Load and LoadWithAlpha decode it.
  bool writes = false;  ///< Save (bmp), SaveKbi (both kbi forms), SavePng or SaveWebp writes it.
};
/// Every kind but kUnknown, in the order of their values.
[[nodiscard]] std::vector<PictureKindAbility> PictureKindAbilities();
/// A short lower-case phrase for a failure, for reports: "loads", "missing",
/// "cannot be read", "not a picture", "damaged", "too large", "no memory".
[[nodiscard]] std::string_view LoadFailureName(LoadFailure failure);

}  // namespace dusk
