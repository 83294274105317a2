"""Arguments the operations refuse: a TypeError for a value of the wrong
kind, a ValueError naming the rule for one the library refuses, and the
surface left as it was."""
import numpy as np
import pytest

import dusk


def surfaces():
    rng = np.random.default_rng(9)
    dst = dusk.Surface.from_array(rng.integers(0, 256, (6, 8, 4), dtype=np.uint8))
    src = dusk.Surface.from_array(rng.integers(0, 256, (5, 7, 4), dtype=np.uint8))
    return dst, src


# (call, error, words of the message): each call gets (dst, src).
CASES = [
    (lambda d, s: d.blt("not a surface"), TypeError, None),
    (lambda d, s: d.blt(s, src_rect=(1, 2, 3)), TypeError, None),
    (lambda d, s: d.blt(s, 1, 2, (0, 0, 2, 2)), TypeError, None),  # the rest by keyword only
    (lambda d, s: d.blt_blend(s, 1, 1), TypeError, None),  # multipliers required
    (lambda d, s: d.blt_blend(s, dst_mul=0x1000000, src_mul=0), ValueError, "dst_mul"),
    (lambda d, s: d.blt_alpha_blend(s, dst_mul=0, src_mul=-1), TypeError, None),
    (lambda d, s: d.blt_anchored(s, 0, 0, anchor=5), ValueError, "anchor"),
    (lambda d, s: d.rotate_blt(s, 0, 0, angle=0, anchor=-1), ValueError, "anchor"),
    (lambda d, s: d.quad_blt(s, [(0, 0)] * 3, [(0, 0)] * 4), TypeError, None),
    (lambda d, s: d.blt_displaced(s, np.zeros((4, 7, 2), np.int32)), ValueError, "fewer"),
    (lambda d, s: d.blt_displaced(s, np.zeros((5, 7), np.int32)), ValueError, "x 2"),
    (lambda d, s: d.blt_displaced(s, np.zeros((0, 7, 2), np.int32)), ValueError, "entries"),
    (lambda d, s: d.mosaic(0), ValueError, "block"),
    (lambda d, s: d.blur(rect=(0, 0, 3, 6)), ValueError, "4 x 4"),
    (lambda d, s: d.alpha_ramp(s, blue_from=0, blue_to=1, start_level=0, end_level=1),
     ValueError, "size"),
    (lambda d, s: d.alpha_from_surface(s, 256), ValueError, "size"),
    (lambda d, s: d.tint_rect((257, 0, 0)), ValueError, "0-256"),
    (lambda d, s: d.tint_rect((1, 2)), TypeError, None),
    (lambda d, s: d.scale_down_area(d), ValueError, "another surface"),
    (lambda d, s: d.scale_down_area(s), ValueError, "no larger"),  # 8 x 6 from 7 x 5
    (lambda d, s: d.set_color_key(256, 0, 0), TypeError, None),
    (lambda d, s: d.set_color_key_at(8, 0), ValueError, "outside"),
    (lambda d, s: d.add_color(-1), TypeError, None),
    (lambda d, s: d.clear(1 << 32), TypeError, None),
]


@pytest.mark.parametrize("call, error, message", CASES)
def test_refused_arguments(call, error, message):
    dst, src = surfaces()
    before = np.asarray(dst).copy()
    key = dst.color_key
    with pytest.raises(error) as raised:
        call(dst, src)
    if message is not None:
        assert message in str(raised.value)
    assert (np.asarray(dst) == before).all() and dst.color_key == key


@pytest.mark.parametrize("keywords, error, message", [
    (dict(canvas=(0, 4)), ValueError, "canvas"),
    (dict(place="middle"), ValueError, "place"),
    (dict(variants=[]), ValueError, "at least one"),
    (dict(variants=[("a", (257, 0, 0), 0)]), ValueError, "0-256"),
    (dict(variants=[("a", (1, 2, 3), 257)]), ValueError, "saturation"),
    (dict(variants=[("a", (1, 2), 0)]), TypeError, "(red, green, blue)"),
    (dict(variants=["a"]), TypeError, "a variant is"),
    (dict(variants=[("a", (1, 2, 3), 0), ("a", (3, 2, 1), 0)]), ValueError, "two variants"),
])
def test_refused_recipes(keywords, error, message):
    with pytest.raises(error) as raised:
        dusk.variants(dusk.Surface.create(2, 2), **keywords)
    assert message in str(raised.value)


def test_a_suffix_ends_in_the_formats_extension(tmp_path):
    with pytest.raises(ValueError, match=r"\.png"):
        dusk.run_variants([str(tmp_path / "a.bmp")], format="png",
                          variants=[("a", (1, 2, 3), 0, "_a.bmp")])
    assert list(tmp_path.iterdir()) == []
