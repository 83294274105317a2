/// \file
/// The operations of SurfaceImpl outside the blit family that the Surface
/// handle forwards, written once as a list: the handle's members are
/// expanded from it, and the tests run every entry on a handle without an
/// implementation.
#pragma once

// The list is a table aligned by hand, which the formatter would undo.
// clang-format off

/// The operations SurfaceImpl has beyond DUSK_BLIT_FAMILY and
/// DUSK_COLOR_PASSES that the handle forwards under the same name, each as
/// SurfaceImpl documents it, with the trailing clip or rectangle null by
/// default on the handle. Adding one is an entry here.
///
/// Each entry is X(type, name, qualifier, check, none, params, args):
/// - type: the result's type; qualifier: const for a query, else empty.
/// - check: Checked when the result tells something (the handle's member is
///   [[nodiscard]]), Zero when it is always 0 and may be dropped.
/// - none: the result of a handle without an implementation (moved from, or
///   made without memory), which acts as an empty surface: blits draw
///   nothing and give 0, Blur and Clear give 1 (nothing to change), queries
///   give 0.
/// - params: the handle's parameters with their defaults; args: the call
///   that passes them on.
///
/// | operation | what it does |
/// |---|---|
/// | Clear | Fills the rectangle with a colour (0xFFFFFFFF: 0); 1 when empty. |
/// | GetPixel | The pixel at a point; 0 outside. |
/// | GetColorKey | The colour key. |
/// | QuadBltKeyed ... QuadBltToRect | The quad-mapped blits. Always 0. |
/// | RotateBltKeyed, RotateBlt | Scaled and turned about an anchor; -2 for an unknown anchor. |
/// | BltDisplaced | Shifted by a displacement map; -2 for a map too small. |
/// | Blur | Smooths a rectangle; 1-3 when it cannot. |
#define DUSK_IMPL_OPERATIONS(X)                                                                     \
  X(std::int32_t, Clear, , Checked, 1,                                                              \
    (std::uint32_t color, const Rect* rect = nullptr), (color, rect))                               \
  X(Pixel32, GetPixel, const, Checked, 0,                                                           \
    (std::int32_t x, std::int32_t y), (x, y))                                                       \
  X(std::uint32_t, GetColorKey, const, Checked, 0,                                                  \
    (), ())                                                                                         \
  X(std::int32_t, QuadBltKeyed, , Zero, 0,                                                          \
    (const Surface& src, const std::array<Point, 4>& srcPoints,                                     \
     const std::array<Point, 4>& dstPoints, const Rect* clip = nullptr, std::uint8_t spanMode = 0), \
    (src, srcPoints, dstPoints, clip, spanMode))                                                    \
  X(std::int32_t, QuadBltKeyedFromRect, , Zero, 0,                                                  \
    (const Surface& src, const Rect* srcRect, const std::array<Point, 4>& dstPoints,                \
     const Rect* clip = nullptr),                                                                   \
    (src, srcRect, dstPoints, clip))                                                                \
  X(std::int32_t, QuadBltKeyedToRect, , Zero, 0,                                                    \
    (const Surface& src, const std::array<Point, 4>& srcPoints, const Rect* dstRect,                \
     const Rect* clip = nullptr),                                                                   \
    (src, srcPoints, dstRect, clip))                                                                \
  X(std::int32_t, QuadBlt, , Zero, 0,                                                               \
    (const Surface& src, const std::array<Point, 4>& srcPoints,                                     \
     const std::array<Point, 4>& dstPoints, const Rect* clip = nullptr, std::uint8_t spanMode = 0), \
    (src, srcPoints, dstPoints, clip, spanMode))                                                    \
  X(std::int32_t, QuadBltFromRect, , Zero, 0,                                                       \
    (const Surface& src, const Rect* srcRect, const std::array<Point, 4>& dstPoints,                \
     const Rect* clip = nullptr),                                                                   \
    (src, srcRect, dstPoints, clip))                                                                \
  X(std::int32_t, QuadBltToRect, , Zero, 0,                                                         \
    (const Surface& src, const std::array<Point, 4>& srcPoints, const Rect* dstRect,                \
     const Rect* clip = nullptr),                                                                   \
    (src, srcPoints, dstRect, clip))                                                                \
  X(std::int32_t, RotateBltKeyed, , Checked, 0,                                                     \
    (const Surface& src, const Rect* srcRect, std::int32_t x, std::int32_t y, std::int32_t angle,   \
     std::int32_t scale, std::int32_t anchor, const Rect* clip = nullptr),                          \
    (src, srcRect, x, y, angle, scale, anchor, clip))                                               \
  X(std::int32_t, RotateBlt, , Checked, 0,                                                          \
    (const Surface& src, const Rect* srcRect, std::int32_t x, std::int32_t y, std::int32_t angle,   \
     std::int32_t scale, std::int32_t anchor, const Rect* clip = nullptr),                          \
    (src, srcRect, x, y, angle, scale, anchor, clip))                                               \
  X(std::int32_t, BltDisplaced, , Checked, 0,                                                       \
    (const Surface& src, const DisplacementMap& map, std::int32_t x, std::int32_t y,                \
     const Rect* srcRect = nullptr, const Rect* clip = nullptr),                                    \
    (src, map, x, y, srcRect, clip))                                                                \
  X(std::int32_t, Blur, , Checked, 1,                                                               \
    (const Rect* rect = nullptr), (rect))
// clang-format on
