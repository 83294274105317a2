"""The blits and effects, against numpy computations of their rules."""
import numpy as np
import pytest

import dusk
from conftest import gray_tint

RNG = np.random.default_rng(7)


def random_surface(width, height, alpha=None):
    a = RNG.integers(0, 256, (height, width, 4), dtype=np.uint8)
    if alpha is not None:
        a[..., 3] = alpha
    return dusk.Surface.from_array(a), a


@pytest.mark.parametrize("x, y, src_rect, clip", [
    (0, 0, None, None),
    (3, 2, None, None),
    (-2, -1, None, None),                  # clipped at the top-left
    (1, 1, (2, 1, 6, 4), None),            # a part of the source
    (0, 0, None, (1, 1, 5, 3)),            # only the clip written
    (9, 9, None, None),                    # entirely outside
])
def test_blt_copies_all_32_bits(x, y, src_rect, clip):
    src, s = random_surface(7, 5)
    dst, d = random_surface(8, 6)
    expected = d.copy()
    part = s if src_rect is None else s[src_rect[1]:src_rect[3], src_rect[0]:src_rect[2]]
    placed = np.zeros_like(d, bool)
    h, w = part.shape[:2]
    for j in range(h):
        for i in range(w):
            if 0 <= x + i < 8 and 0 <= y + j < 6:
                placed[y + j, x + i] = True
                expected[y + j, x + i] = part[j, i]
    if clip is not None:
        outside = np.ones((6, 8), bool)
        outside[clip[1]:clip[3], clip[0]:clip[2]] = False
        expected[outside] = d[outside]
    dst.blt(src, x, y, src_rect=src_rect, clip=clip)
    assert (d == expected).all()


def stretched(sw, dw):
    """The source columns of a stretch, by the documented stepping rule:
    column j shows j * q + max(0, ceil(j * f / dw) - 1), q, f = divmod(sw, dw)."""
    q, f = divmod(sw, dw)
    return [j * q + max(0, -(-j * f // dw) - 1) for j in range(dw)]


def test_stretched_rule_examples():
    assert stretched(2, 4) == [0, 0, 0, 1] and stretched(4, 2) == [0, 2]
    assert stretched(5, 3) == [0, 1, 3]


@pytest.mark.parametrize("size", [(7, 5), (2, 3), (13, 4)])
def test_blt_stretches_by_stepping(size):
    src, s = random_surface(5, 4)
    dst, d = random_surface(14, 6)
    before = d.copy()
    dst.blt(src, 1, 1, size=size)
    expected = before.copy()
    w, h = size
    expected[1:1 + h, 1:1 + w] = s[np.ix_(stretched(4, h), stretched(5, w))]
    assert (d == expected).all()


def test_blt_keyed_skips_the_colour_key(examples):
    src = dusk.load(examples / "ball.png")  # the key is the top-left pixel, alpha 0
    s = np.asarray(src)
    dst, d = random_surface(src.width, src.height)
    before = d.copy()
    dst.blt_keyed(src)
    key = (s == s[0, 0]).all(axis=2)
    assert key.any() and not key.all()
    assert (d[key] == before[key]).all() and (d[~key] == s[~key]).all()


def test_blt_alpha_at_the_ends_of_alpha():
    src, s = random_surface(6, 4)
    s[..., 3] = np.where(RNG.integers(0, 2, (4, 6)) == 1, 255, 0)
    dst, d = random_surface(6, 4)
    before = d.copy()
    dst.blt_alpha(src)
    opaque = s[..., 3] == 255
    assert (d[opaque, :3] == s[opaque, :3]).all()
    assert (d[~opaque, :3] == before[~opaque, :3]).all()
    assert (d[..., 3] == 0).all()


@pytest.mark.parametrize("tint", [(221, 255, 204), (256, 256, 256), (0, 128, 256)])
@pytest.mark.parametrize("rect", [None, (1, 2, 4, 3)])
def test_tint_rect(tint, rect):
    surface, a = random_surface(5, 4)
    before = a.copy()
    surface.tint_rect(tint, rect=rect)
    left, top, right, bottom = rect or (0, 0, 5, 4)
    expected = before.copy()
    expected[top:bottom, left:right] = gray_tint(before[top:bottom, left:right], tint)
    assert (a == expected).all()


def test_tint_rect_refuses_multipliers_beyond_256():
    with pytest.raises(ValueError):
        dusk.Surface.create(1, 1).tint_rect((257, 0, 0))


@pytest.mark.parametrize("dst_rect, src_rect", [(None, None), ((1, 1, 3, 2), (2, 0, 6, 2))])
def test_scale_down_area_by_two(dst_rect, src_rect):
    # Halving each side: every pixel the mean of its 2 x 2 block, halves up.
    src, s = random_surface(8, 4)
    dst, d = random_surface(4, 2)
    before = d.copy()
    dst.scale_down_area(src, dst_rect=dst_rect, src_rect=src_rect)
    sl, st, sr, sb = src_rect or (0, 0, 8, 4)
    dl, dt, dr, db = dst_rect or (0, 0, 4, 2)
    part = s[st:sb, sl:sr].astype(np.uint32)
    h, w = part.shape[0] // 2, part.shape[1] // 2
    sums = part.reshape(h, 2, w, 2, 4).sum(axis=(1, 3))
    expected = before.copy()
    expected[dt:db, dl:dr] = (sums + 2) // 4
    assert (d == expected).all()


@pytest.mark.parametrize("dst_rect, src_rect", [
    ((0, 0, 5, 2), None),        # beyond the destination
    ((0, 0, 4, 2), (0, 0, 2, 1)),  # scaling up
    ((1, 1, 1, 2), None),        # empty
])
def test_scale_down_area_refuses(dst_rect, src_rect):
    src, _ = random_surface(8, 4)
    dst, d = random_surface(4, 2)
    before = d.copy()
    with pytest.raises(ValueError):
        dst.scale_down_area(src, dst_rect=dst_rect, src_rect=src_rect)
    assert (d == before).all()
    with pytest.raises(ValueError):
        dst.scale_down_area(dst)
