/// \file
/// Which picture sizes may be held. Two rules, one for every surface and one
/// for decoded pictures only:
///
/// - The surface rule: both sides at least 1, a row (width x 4 bytes) and the
///   whole surface (width x height x 4 + 7 bytes of pixels, plus 8 bytes a
///   row for its row table) fit signed 32-bit byte counts. The row table is
///   counted at 8 bytes a row on every target, so that one size is allowed
///   or refused alike everywhere.
/// - The picture limit: a picture decoded from a file (bitmap, JPEG, PNG,
///   GIF, plug-in, kbi) has at most PictureLimit() pixels, checked before
///   its memory is allocated, so that no file costs more than the limit
///   allows whatever its header claims. The default, 2^27 pixels (16384 x
///   8192), keeps one picture's surface, bitmap and decoded copy near 1 GB.
///   A refused picture fails to load like a damaged one.
///
/// The limit is process-wide; it may be read and set from any thread.
#pragma once

#include <cstdint>

/// The platform layer: the operating-system services the library stands on,
/// behind headers free of system types.
namespace dusk::platform {

/// PictureLimit() until SetPictureLimit changes it: 2^27 pixels.
inline constexpr std::uint64_t kDefaultPictureLimit = std::uint64_t{1} << 27;

/// Whether a surface of \p width x \p height pixels keeps the surface rule
/// above.
[[nodiscard]] bool SurfaceSizeFits(std::int64_t width, std::int64_t height);

/// Sets the most pixels a decoded picture may have, for the whole process.
/// 0 refuses every picture; a value beyond the surface rule leaves that
/// rule alone in charge.
void SetPictureLimit(std::uint64_t pixels);
/// The most pixels a decoded picture may have.
[[nodiscard]] std::uint64_t PictureLimit();

/// Whether a decoded picture of \p width x \p height pixels may be loaded:
/// the surface rule, and width x height at most PictureLimit().
[[nodiscard]] bool PictureSizeAllowed(std::int64_t width, std::int64_t height);

}  // namespace dusk::platform
