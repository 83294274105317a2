"""32-bit pictures (surfaces), their loading and saving, the batch engine, the blits and
effects, and archives. A pixel is a 0xAARRGGBB word and a colour an int of that form;
rectangles are (left, top, right, bottom), right and bottom exclusive, None for the whole
surface."""
import os
from typing import Iterable, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

__version__: str

_StrPath = Union[str, "os.PathLike[str]"]
_Bytes = Union[bytes, bytearray, memoryview]
_Rect = Tuple[int, int, int, int]  # left, top, right, bottom (exclusive)
_Points = Sequence[Tuple[int, int]]  # four (x, y): top-left, top-right, bottom-left, bottom-right
_Tint = Tuple[int, int, int]  # red, green, blue multipliers 0-256
# name, tint, saturation 0-256[, suffix]
_Variant = Union[Tuple[str, _Tint, int], Tuple[str, _Tint, int, str]]

class Error(Exception):
    """A failure of the dusk library."""
    cause: str
    name: str
    code: int

class LoadError(Error):
    """A picture that does not load. .cause names why: "missing", "cannot be read", "not a
    picture", "damaged", "too large", "no memory"."""

class SaveError(Error):
    """A file that was not written. .cause names why, as the library's SaveResult does."""

class ArchiveError(Error):
    """An archive that cannot be read or written. .cause names why: a read's ("not found", "reading
    failed", ...), "not an archive", "damaged", "too large", or a write's ("cannot be
    created", ...); .code is 0."""

class Surface:
    """A 32-bit picture. As a buffer it is height x width x 4 bytes of uint8, each pixel's blue,
    green, red and alpha, so numpy.asarray(surface) shows its pixels without a copy."""
    def __init__(self) -> None:
        """An empty surface, 0 x 0."""
    def add_color(self, color: int, *, rect: Optional[_Rect] = None) -> None:
        """Adds color (0xAARRGGBB) to every pixel of rect: min(255, p + c) per channel."""
    def alpha_at(self, x: int, y: int) -> int:
        """The opacity 0-255 at (x, y): with has_alpha the alpha byte, else 0 for the colour key
        and 255 for any other pixel; 0 outside."""
    def alpha_from_surface(self, src: Surface, rate: int, *, rect: Optional[_Rect] = None) -> None:
        """Copies src (of the same size) into rect, each alpha a becoming bits 8-15 of a * rate.
        Raises ValueError for another size."""
    def alpha_ramp(self, src: Surface, *, blue_from: int, blue_to: int, start_level: int, end_level: int, rect: Optional[_Rect] = None) -> None:
        """Sets the alpha of rect from the blue byte of src (of the same size): start_level up to
        blue_from, end_level from blue_to, linear between. Raises ValueError for another
        size."""
    def blt(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """Copies every source pixel, all 32 bits. Draws src (or src_rect of it, stretched to size)
        with its top-left corner at (x, y), clipped to the surface and clip."""
    def blt_add(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """The saturating sum min(255, s + d) per channel for every pixel. Draws src (or src_rect
        of it, stretched to size) with its top-left corner at (x, y), clipped to the
        surface and clip."""
    def blt_add_mirror(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """The saturating sum min(255, s + d) per channel for every pixel. Draws src (or src_rect
        of it, stretched to size) with its top-left corner at (x, y), clipped to the
        surface and clip. The source is read mirrored: each row from its right end, so
        its rightmost column lands at x."""
    def blt_alpha(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """The source over the surface by its pixels' alpha; alpha written 0. Draws src (or
        src_rect of it, stretched to size) with its top-left corner at (x, y), clipped
        to the surface and clip."""
    def blt_alpha_blend(self, src: Surface, x: int = 0, y: int = 0, *, dst_mul: int, src_mul: int, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """The blend by source alpha a, weighted by the multipliers: source weight a * src_mul //
        256, destination weight 255 - a * (255 - dst_mul) // 256; alpha 0. Draws src (or
        src_rect of it, stretched to size) with its top-left corner at (x, y), clipped
        to the surface and clip."""
    def blt_alpha_blend_mirror(self, src: Surface, x: int = 0, y: int = 0, *, dst_mul: int, src_mul: int, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """The blend by source alpha a, weighted by the multipliers: source weight a * src_mul //
        256, destination weight 255 - a * (255 - dst_mul) // 256; alpha 0. Draws src (or
        src_rect of it, stretched to size) with its top-left corner at (x, y), clipped
        to the surface and clip. The source is read mirrored: each row from its right
        end, so its rightmost column lands at x."""
    def blt_alpha_fade(self, src: Surface, x: int = 0, y: int = 0, *, level: int) -> None:
        """The whole source, unscaled and unclipped, through blt_alpha_blend with the multipliers
        of level 0-255."""
    def blt_alpha_level(self, src: Surface, x: int = 0, y: int = 0, *, level: int, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """blt_alpha_blend with the multipliers of an opacity level 0-255 (its low byte counts)."""
    def blt_alpha_mirror(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """The source over the surface by its pixels' alpha; alpha written 0. Draws src (or
        src_rect of it, stretched to size) with its top-left corner at (x, y), clipped
        to the surface and clip. The source is read mirrored: each row from its right
        end, so its rightmost column lands at x."""
    def blt_anchored(self, src: Surface, x: int, y: int, *, anchor: int, rate: int = 256) -> None:
        """The whole source placed by an anchor point (x, y): anchor 0 centre, 1 top-left, 2
        top-right, 3 bottom-left, 4 bottom-right; drawn with blt_by_rate and rate.
        Raises ValueError for any other anchor."""
    def blt_auto(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """blt_alpha for a source with has_alpha, blt_keyed for any other. Draws src (or src_rect
        of it, stretched to size) with its top-left corner at (x, y), clipped to the
        surface and clip."""
    def blt_blend(self, src: Surface, x: int = 0, y: int = 0, *, dst_mul: int, src_mul: int, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """The weighted blend of blt_keyed_blend for every pixel. Draws src (or src_rect of it,
        stretched to size) with its top-left corner at (x, y), clipped to the surface
        and clip."""
    def blt_blend_mirror(self, src: Surface, x: int = 0, y: int = 0, *, dst_mul: int, src_mul: int, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """The weighted blend of blt_keyed_blend for every pixel. Draws src (or src_rect of it,
        stretched to size) with its top-left corner at (x, y), clipped to the surface
        and clip. The source is read mirrored: each row from its right end, so its
        rightmost column lands at x."""
    def blt_by_rate(self, src: Surface, x: int = 0, y: int = 0, *, rate: int, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """Draws with one rate 0-256: 0 draws nothing, 256 is blt_auto, 1-255 blend by that weight
        (by alpha for a source with has_alpha, else keyed)."""
    def blt_displaced(self, src: Surface, map: npt.NDArray[np.int32], x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, clip: Optional[_Rect] = None) -> None:
        """An unscaled copy of src_rect at (x, y), each pixel showing the source pixel shifted by
        its entry of map, a height x width x 2 array of int32 (dx, dy), clamped to the
        source's edges. Raises ValueError for a map smaller than the source part."""
    def blt_half(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """The average: (s + d) // 2 per channel, alpha s & d. Draws src (or src_rect of it,
        stretched to size) with its top-left corner at (x, y), clipped to the surface
        and clip."""
    def blt_half_mirror(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """The average: (s + d) // 2 per channel, alpha s & d. Draws src (or src_rect of it,
        stretched to size) with its top-left corner at (x, y), clipped to the surface
        and clip. The source is read mirrored: each row from its right end, so its
        rightmost column lands at x."""
    def blt_keep_alpha(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """Red, green and blue of s; the surface's alpha stays. Draws src (or src_rect of it,
        stretched to size) with its top-left corner at (x, y), clipped to the surface
        and clip."""
    def blt_keep_alpha_mirror(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """Red, green and blue of s; the surface's alpha stays. Draws src (or src_rect of it,
        stretched to size) with its top-left corner at (x, y), clipped to the surface
        and clip. The source is read mirrored: each row from its right end, so its
        rightmost column lands at x."""
    def blt_keyed(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """Copies every source pixel but those equal to the colour key, all 32 bits. Draws src (or
        src_rect of it, stretched to size) with its top-left corner at (x, y), clipped
        to the surface and clip."""
    def blt_keyed_add(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """The saturating sum where s != K: min(255, s + d) per channel. Draws src (or src_rect of
        it, stretched to size) with its top-left corner at (x, y), clipped to the
        surface and clip."""
    def blt_keyed_add_mirror(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """The saturating sum where s != K: min(255, s + d) per channel. Draws src (or src_rect of
        it, stretched to size) with its top-left corner at (x, y), clipped to the
        surface and clip. The source is read mirrored: each row from its right end, so
        its rightmost column lands at x."""
    def blt_keyed_blend(self, src: Surface, x: int = 0, y: int = 0, *, dst_mul: int, src_mul: int, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """The weighted blend where s != K: min(255, s * src_mul // 256 + d * dst_mul // 256) per
        channel with the multipliers' bytes; alpha 0. Draws src (or src_rect of it,
        stretched to size) with its top-left corner at (x, y), clipped to the surface
        and clip."""
    def blt_keyed_blend_mirror(self, src: Surface, x: int = 0, y: int = 0, *, dst_mul: int, src_mul: int, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """The weighted blend where s != K: min(255, s * src_mul // 256 + d * dst_mul // 256) per
        channel with the multipliers' bytes; alpha 0. Draws src (or src_rect of it,
        stretched to size) with its top-left corner at (x, y), clipped to the surface
        and clip. The source is read mirrored: each row from its right end, so its
        rightmost column lands at x."""
    def blt_keyed_half(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """The average where s != K: (s + d) // 2 per channel, alpha s & d. Draws src (or src_rect
        of it, stretched to size) with its top-left corner at (x, y), clipped to the
        surface and clip."""
    def blt_keyed_half_mirror(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """The average where s != K: (s + d) // 2 per channel, alpha s & d. Draws src (or src_rect
        of it, stretched to size) with its top-left corner at (x, y), clipped to the
        surface and clip. The source is read mirrored: each row from its right end, so
        its rightmost column lands at x."""
    def blt_keyed_keep_alpha(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """Red, green and blue of s where s != K; the surface's alpha stays. Draws src (or src_rect
        of it, stretched to size) with its top-left corner at (x, y), clipped to the
        surface and clip."""
    def blt_keyed_keep_alpha_mirror(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """Red, green and blue of s where s != K; the surface's alpha stays. Draws src (or src_rect
        of it, stretched to size) with its top-left corner at (x, y), clipped to the
        surface and clip. The source is read mirrored: each row from its right end, so
        its rightmost column lands at x."""
    def blt_keyed_level(self, src: Surface, x: int = 0, y: int = 0, *, level: int, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """blt_keyed_blend with the multipliers of an opacity level 0-255 (its low byte counts)."""
    def blt_keyed_mirror(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """Copies every source pixel but those equal to the colour key, all 32 bits. Draws src (or
        src_rect of it, stretched to size) with its top-left corner at (x, y), clipped
        to the surface and clip. The source is read mirrored: each row from its right
        end, so its rightmost column lands at x."""
    def blt_keyed_rgb(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """s & 0xFFFFFF (alpha 0) where the source's red, green and blue differ from the key's.
        Draws src (or src_rect of it, stretched to size) with its top-left corner at (x,
        y), clipped to the surface and clip."""
    def blt_keyed_rgb_mirror(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """s & 0xFFFFFF (alpha 0) where the source's red, green and blue differ from the key's.
        Draws src (or src_rect of it, stretched to size) with its top-left corner at (x,
        y), clipped to the surface and clip. The source is read mirrored: each row from
        its right end, so its rightmost column lands at x."""
    def blt_keyed_sub(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """The saturating difference where s != K: max(0, d - s) per channel. Draws src (or
        src_rect of it, stretched to size) with its top-left corner at (x, y), clipped
        to the surface and clip."""
    def blt_keyed_sub_mirror(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """The saturating difference where s != K: max(0, d - s) per channel. Draws src (or
        src_rect of it, stretched to size) with its top-left corner at (x, y), clipped
        to the surface and clip. The source is read mirrored: each row from its right
        end, so its rightmost column lands at x."""
    def blt_level(self, src: Surface, x: int = 0, y: int = 0, *, level: int, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """blt_blend with the multipliers of an opacity level 0-255 (its low byte counts)."""
    def blt_mirror(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """Copies every source pixel, all 32 bits. Draws src (or src_rect of it, stretched to size)
        with its top-left corner at (x, y), clipped to the surface and clip. The source
        is read mirrored: each row from its right end, so its rightmost column lands at
        x."""
    def blt_rgb(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """s & 0xFFFFFF: red, green and blue copied, alpha 0. Draws src (or src_rect of it,
        stretched to size) with its top-left corner at (x, y), clipped to the surface
        and clip."""
    def blt_rgb_mirror(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """s & 0xFFFFFF: red, green and blue copied, alpha 0. Draws src (or src_rect of it,
        stretched to size) with its top-left corner at (x, y), clipped to the surface
        and clip. The source is read mirrored: each row from its right end, so its
        rightmost column lands at x."""
    def blt_sub(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """The saturating difference max(0, d - s) per channel for every pixel. Draws src (or
        src_rect of it, stretched to size) with its top-left corner at (x, y), clipped
        to the surface and clip."""
    def blt_sub_mirror(self, src: Surface, x: int = 0, y: int = 0, *, src_rect: Optional[_Rect] = None, size: Optional[Tuple[int, int]] = None, clip: Optional[_Rect] = None) -> None:
        """The saturating difference max(0, d - s) per channel for every pixel. Draws src (or
        src_rect of it, stretched to size) with its top-left corner at (x, y), clipped
        to the surface and clip. The source is read mirrored: each row from its right
        end, so its rightmost column lands at x."""
    def blur(self, *, rect: Optional[_Rect] = None) -> None:
        """Smooths rect: weight 4 for the pixel and 1 for each of its four neighbours, the low
        three bits of each channel dropped first; the top row stays and the bottom row
        copies the smoothed row above it. Raises ValueError for a rectangle below 4 x 4."""
    def brightness(self, rate: int, *, rect: Optional[_Rect] = None) -> None:
        """Scales red, green and blue of rect by rate / 256, floored and held to 0-255; alpha 0."""
    def clear(self, color: Optional[int] = None, *, rect: Optional[_Rect] = None) -> None:
        """Fills rect with color, a 0xAARRGGBB word (None: 0, black with alpha 0)."""
    def clone(self) -> Surface:
        """A copy with pixels of its own, whole rows without gaps."""
    @property
    def color_key(self) -> int:
        """The colour key, 0x00RRGGBB: the pixel value keyed blits skip (all 32 bits)."""
    @staticmethod
    def create(width: int, height: int, color: Optional[int] = None) -> Surface:
        """A width x height surface, every pixel 0 (black, alpha 0), or every pixel color, a
        0xAARRGGBB word, exactly."""
    @staticmethod
    def from_array(array: npt.NDArray[np.uint8]) -> Surface:
        """A surface of a height x width x 4 uint8 array (blue, green, red, alpha). A C-contiguous,
        aligned, writable array is shared: the surface shows its memory, with no copy,
        and keeps the array alive; writes through either are seen by the other. Any
        other array is copied."""
    def get_pixel(self, x: int, y: int) -> int:
        """The pixel at (x, y) as 0xAARRGGBB; 0 outside."""
    @property
    def has_alpha(self) -> bool:
        """Whether the alpha bytes are meaningful (a kbi file, or a picture loaded with its alpha
        that has a pixel below 255): blt_auto and blt_by_rate then draw by alpha.
        Settable, for a surface given its alpha otherwise."""
    @has_alpha.setter
    def has_alpha(self, value: bool) -> None: ...
    @property
    def height(self) -> int:
        """The height in pixels; 0 when empty."""
    def invert(self, *, rect: Optional[_Rect] = None) -> None:
        """Inverts red, green and blue of rect; alpha stays."""
    def invert_alpha(self, *, rect: Optional[_Rect] = None) -> None:
        """Inverts the alpha bytes of rect."""
    @property
    def loaded(self) -> bool:
        """Whether the surface holds a loaded picture (not one created or from an array)."""
    def mosaic(self, block: int, *, rect: Optional[_Rect] = None) -> None:
        """Pixelates rect in squares of block pixels, each filled with its top-left pixel. Raises
        ValueError for a block below 1."""
    def quad_blt(self, src: Surface, src_points: _Points, dst_points: _Points, *, clip: Optional[_Rect] = None, span_mode: int = 0) -> None:
        """As quad_blt_keyed, writing every sampled pixel. Points are four (x, y): top-left,
        top-right, bottom-left, bottom-right; the destination is filled as a convex
        polygon, a self-intersecting quadrilateral draws nothing."""
    def quad_blt_from_rect(self, src: Surface, dst_points: _Points, *, src_rect: Optional[_Rect] = None, clip: Optional[_Rect] = None) -> None:
        """quad_blt from src_rect (None: the whole source), its corners exclusive, span_mode 0."""
    def quad_blt_keyed(self, src: Surface, src_points: _Points, dst_points: _Points, *, clip: Optional[_Rect] = None, span_mode: int = 0) -> None:
        """Maps the source quadrilateral onto the destination one, skipping pixels equal to the
        colour key; span_mode 0 samples each row's right edge, any other stops one step
        short. Points are four (x, y): top-left, top-right, bottom-left, bottom-right;
        the destination is filled as a convex polygon, a self-intersecting quadrilateral
        draws nothing."""
    def quad_blt_keyed_from_rect(self, src: Surface, dst_points: _Points, *, src_rect: Optional[_Rect] = None, clip: Optional[_Rect] = None) -> None:
        """quad_blt_keyed from src_rect (None: the whole source), its corners inclusive, span_mode
        0."""
    def quad_blt_keyed_to_rect(self, src: Surface, src_points: _Points, *, dst_rect: Optional[_Rect] = None, clip: Optional[_Rect] = None) -> None:
        """quad_blt_keyed into dst_rect (None: the whole surface), its corners inclusive, span_mode
        1."""
    def quad_blt_to_rect(self, src: Surface, src_points: _Points, *, dst_rect: Optional[_Rect] = None, clip: Optional[_Rect] = None) -> None:
        """quad_blt into dst_rect (None: the whole surface), its corners exclusive, span_mode 1."""
    def rotate_blt(self, src: Surface, x: int, y: int, *, angle: int, scale: int = 65536, anchor: int = 0, src_rect: Optional[_Rect] = None, clip: Optional[_Rect] = None) -> None:
        """As rotate_blt_keyed, writing every sampled pixel."""
    def rotate_blt_keyed(self, src: Surface, x: int, y: int, *, angle: int, scale: int = 65536, anchor: int = 0, src_rect: Optional[_Rect] = None, clip: Optional[_Rect] = None) -> None:
        """Draws src_rect of src scaled by scale / 65536 (16.16) with its top-left corner at (x,
        y), turned by angle (512 a turn, counter-clockwise) about the anchor: 0
        top-left, 1 top-right, 2 bottom-left, 3 bottom-right, 4 centre; skips the colour
        key. Raises ValueError for any other anchor."""
    def save(self, name: _StrPath, *, rect: Optional[_Rect] = None) -> None:
        """A 24-bit BMP file of rect (None: the whole surface; its pixels outside the surface
        black), alpha dropped, whatever the extension. Raises SaveError."""
    def save_kbi(self, name: _StrPath, compress: bool = False) -> None:
        """A kbi file with its alpha, raw or LZSS compressed. Raises SaveError."""
    def save_png(self, name: _StrPath) -> None:
        """An 8-bit RGBA PNG file (RGB when every alpha is 255). Raises SaveError."""
    def save_webp(self, name: _StrPath, *, lossless: bool = True, quality: int = 75) -> None:
        """A WebP file with its alpha, lossless or lossy at quality 0-100 (for a lossless file the
        effort). Raises SaveError (cause "no webp encoder" in a build without one)."""
    def scale_alpha(self, rate: int, *, rect: Optional[_Rect] = None) -> None:
        """Scales the alpha bytes of rect: a becomes bits 8-15 of a * rate."""
    def scale_down_area(self, src: Surface, *, dst_rect: Optional[_Rect] = None, src_rect: Optional[_Rect] = None) -> None:
        """Draws src_rect of src into dst_rect of this surface, each pixel the exact average of the
        area it covers; raises ValueError for rectangles it refuses."""
    def set_color_key(self, red: int, green: int, blue: int) -> None:
        """Sets the colour key to red, green and blue (each 0-255), alpha 0."""
    def set_color_key_at(self, x: int, y: int) -> None:
        """Sets the colour key to the red, green and blue of the pixel at (x, y), alpha 0. Raises
        ValueError for a point outside the surface."""
    @property
    def shared(self) -> bool:
        """Whether the surface shows an array's memory (from_array)."""
    def sub_color(self, color: int, *, rect: Optional[_Rect] = None) -> None:
        """Subtracts color (0xAARRGGBB) from every pixel of rect: max(0, p - c) per channel."""
    def tint_rect(self, tint: _Tint, *, rect: Optional[_Rect] = None) -> None:
        """The gray tint, in place: g = (R + G + B) // 3, each channel multiplier * g >> 8
        (multipliers 0-256, as (red, green, blue)), alpha 0."""
    @property
    def width(self) -> int:
        """The width in pixels; 0 when empty."""

class Archive:
    """The members of an archive ("kobupack" plain or "kobupkEx" extended), read whole from a file
    or bytes. Raises ArchiveError."""
    def __init__(self, source: Union[_StrPath, _Bytes]) -> None:
        """The archive of a file (str or path) or of bytes; ArchiveError with cause "not found",
        "reading failed", ... or "not an archive"."""
    def __contains__(self, name: str) -> bool:
        """Whether a member has this name, in lower case."""
    def __len__(self) -> int:
        """The members."""
    @property
    def entries(self) -> list[Tuple[str, int, int]]:
        """(name, size, stored size) of each member; compressed where they differ."""
    @property
    def form(self) -> str:
        """"plain" or "extended"."""
    def load(self, name: str, *, with_alpha: bool = False) -> Surface:
        """A member as a picture: load (or load_with_alpha) of its content under its name."""
    @property
    def names(self) -> list[str]:
        """The members' names in the directory's order, letter case as stored."""
    def read(self, name: str) -> bytes:
        """A member's content, found by its name in lower case (the first of a repeated name);
        KeyError when there is none, ArchiveError "damaged" for a compressed member that
        ends early."""

class BatchItem:
    """What became of one name of run_variants."""
    @property
    def index(self) -> int:
        """The name's place in the names given."""
    @property
    def load_result(self) -> int:
        """0 loaded, else the load's code (1 for every cause but a kbi file's)."""
    @property
    def name(self) -> str:
        """The name, as given."""
    @property
    def reasons(self) -> list[str]:
        """Why it fell short, in the library's words ("damaged", "no memory", "name too long", a
        save's cause); empty when all went well."""
    @property
    def save_result(self) -> int:
        """0 every file written, else the SaveResult of the first that was not."""

def load(source: Union[_StrPath, _Bytes], *, name: Optional[str] = None) -> Surface:
    """The picture of a file (str or path), or of bytes with name= standing for the file's name
    (its extension chooses the kbi route and the plug-in; without it the bytes are BMP,
    JPEG, PNG or GIF by their content). Every alpha byte is 0, except a kbi file's. Raises
    LoadError."""
def load_opaque(name: _StrPath) -> Surface:
    """As load of a file, every alpha 255."""
def load_region(name: _StrPath, region: _Rect) -> Surface:
    """As load of a file, only the part region (left, top, right, bottom) cut to the picture:
    JPEG and PNG pictures are decoded only down to its last row, so one damaged below it
    loads. Raises LoadError, or ValueError for a region that misses the picture."""
def load_with_alpha(source: Union[_StrPath, _Bytes], *, name: Optional[str] = None) -> Surface:
    """As load, keeping the picture's own transparency; an opaque picture gets alpha 255."""
def pack_archive(path: _StrPath, members: Union[_StrPath, Iterable[Tuple[str, _Bytes]]], *, form: str = 'extended') -> None:
    """Writes an archive of members: a folder (str or path; its regular files, in byte order of
    their names) or an iterable of (name, bytes), in that order. The extended form
    compresses a member where that makes it smaller. The file takes an existing one's place
    only when complete. Raises ValueError for a name no member can have, ArchiveError when
    the file cannot be written."""
def picture_limit() -> int:
    """The picture limit in pixels."""
def probe_picture(name: _StrPath) -> dict[str, object]:
    """What `dusk info --json` tells of a file, as a dict with its keys (None for null)."""
def picture_kinds() -> list[dict[str, object]]:
    """The kinds of picture and what this build does with each, as `dusk info --kinds
    --json` gives them: a list of dicts of kind, form (None but for kbi's two), reads
    and writes."""
def run_variants(names: Sequence[str], *, output: str = '', workers: int = 0, canvas: Tuple[int, int] = (640, 480), fit: bool = False, place: str = 'top-left', format: str = 'bmp', write_failures: bool = True, variants: Optional[Sequence[_Variant]] = None, png_level: int = -1) -> list[BatchItem]:
    """The batch job on names: for each, its variants (None: day, evening and night), written
    as output + the name's stem + each suffix. canvas is (width, height), or each picture's
    own size with fit; place "top-left" or "center"; format "bmp", "png" or "kbi"; a variant
    is (name, (red, green, blue), saturation[, suffix]), multipliers and saturation 0-256, the
    suffix "_" + name + "." + format unless given; png_level the PNG files' compression, 0-9
    or -1 for the encoder's own; workers 0 for every processor. A picture that does not load
    still gets its black files unless write_failures is False. Runs without the GIL. A list
    of BatchItem, in the order of names."""
def set_picture_limit(pixels: int) -> None:
    """The most pixels a picture loaded from a file or bytes may have, for the whole process
    (default 2**27); a larger one raises LoadError with cause "too large"."""
def variants(picture: Surface, *, canvas: Tuple[int, int] = (640, 480), fit: bool = False, place: str = 'top-left', variants: Optional[Sequence[_Variant]] = None) -> dict[str, Surface]:
    """The variants run_variants makes of one picture in memory, as a dict of name to Surface: the
    pixels its files hold (a kbi file's, or a bitmap's red, green and blue), alpha 255. The
    recipe's arguments are run_variants'; an empty picture stands for one that did not load."""
