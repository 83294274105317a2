"""Every bound operation against the library's own result on the same seeded
random surfaces: ops_reference runs the C++ call, the module the Python one,
and the pixels, colour key and flags must agree byte for byte. The helper
takes the arguments in the C++ order, so a keyword bound to the wrong
parameter shows as a difference."""
import os
import re
import struct
import subprocess

import numpy as np
import pytest

import dusk

REFERENCE = os.environ.get("DUSK_OPS_REFERENCE")
pytestmark = pytest.mark.skipif(REFERENCE is None, reason="DUSK_OPS_REFERENCE is not set")

KEY = 0x123456  # the sources' colour key


def random_surface(seed, width, height, keyed=True, has_alpha=False):
    """Random pixels; a keyed source also holds its key exactly (alpha 0) and
    its key's colour under other alphas, so every key test has work."""
    rng = np.random.default_rng(seed)
    a = rng.integers(0, 256, (height, width, 4), dtype=np.uint8)
    if keyed:
        words = a.view("<u4")[..., 0]
        pick = rng.random((height, width))
        words[pick < 0.25] = KEY
        words[(pick >= 0.25) & (pick < 0.35)] = KEY | 0x7F000000
    s = dusk.Surface.from_array(a)
    s.set_color_key(KEY >> 16, (KEY >> 8) & 0xFF, KEY & 0xFF)
    s.has_alpha = has_alpha
    return s


def write_surface(path, s):
    flags = int(s.has_alpha)
    header = struct.pack("<IIII", s.width, s.height, s.color_key, flags)
    path.write_bytes(header + np.ascontiguousarray(np.asarray(s)).tobytes())


def read_surface(path):
    data = path.read_bytes()
    width, height, key, flags = struct.unpack_from("<IIII", data)
    pixels = np.frombuffer(data, np.uint8, width * height * 4, 16).reshape(height, width, 4)
    return pixels, key, flags


def flags_of(s):
    return int(s.has_alpha) | int(s.loaded) << 1


def tokens(*values):
    """Integers as they are; a tuple as its numbers; None as "-"."""
    out = []
    for v in values:
        if v is None:
            out.append("-")
        elif isinstance(v, (tuple, list)):
            out.extend(tokens(*v))
        else:
            out.append(str(v))
    return out


def reference(tmp_path, op, dst, src, args):
    """The helper's result code and surface for op on copies of dst and src."""
    files = []
    for label, s in (("dst", dst), ("src", src)):
        if s is None:
            files.append("-")
            continue
        write_surface(tmp_path / label, s)
        files.append(str(tmp_path / label))
    out = tmp_path / "out"
    run = subprocess.run([REFERENCE, op, *files, str(out), *map(str, args)],
                         capture_output=True, text=True, check=True)
    return int(run.stdout), read_surface(out)


def assert_same(got, want, label=""):
    pixels, key, flags = want
    assert np.asarray(got).shape == pixels.shape, label
    differ = np.argwhere((np.asarray(got) != pixels).any(axis=2))
    assert len(differ) == 0, f"{label}: {len(differ)} pixels differ, first at {differ[:1]}"
    assert got.color_key == key, label
    assert flags_of(got) == flags, label


def snake(name):
    return re.sub(r"(?<!^)([A-Z])", r"_\1", name).lower()


def family():
    listed = subprocess.run([REFERENCE, "--list"], capture_output=True, text=True, check=True)
    return [tuple(line.split()) for line in listed.stdout.splitlines()]


# The places and parts of the family's blits: unscaled, a source part,
# stretched beyond both edges, a squeezed part inside a clip.
PLACES = [
    dict(x=0, y=0),
    dict(x=3, y=-2, src_rect=(1, 1, 9, 6)),
    dict(x=-1, y=2, size=(17, 5), clip=(1, 1, 10, 7)),
    dict(x=2, y=1, src_rect=(0, 2, 7, 7), size=(3, 9), clip=(0, 0, 11, 8)),
]
WEIGHTS = [dict(dst_mul=0x4080C0, src_mul=0xFF2010), dict(dst_mul=0, src_mul=0xFFFFFF),
           dict(dst_mul=0xFFFFFF, src_mul=0x000000), dict(dst_mul=0x102030, src_mul=0x807060)]


def family_args(shape, kw):
    head = [kw["x"], kw["y"]]
    if shape == "Weighted":
        head += [kw["dst_mul"], kw["src_mul"]]
    return tokens(*head, kw.get("src_rect"), kw.get("size"), kw.get("clip"))


@pytest.mark.parametrize("case", range(len(PLACES)))
def test_blit_family(tmp_path, case):
    for number, (name, shape) in enumerate(family()):
        kw = dict(PLACES[case], **(WEIGHTS[case] if shape == "Weighted" else {}))
        src = random_surface(100 * case + number, 10, 7, has_alpha=case % 2 == 1)
        dst = random_surface(100 * case + number + 50, 12, 9, keyed=False)
        result, want = reference(tmp_path, name, dst, src, family_args(shape, kw))
        getattr(dst, snake(name))(src, **kw)
        assert result == 0, name
        assert_same(dst, want, name)


def test_every_family_member_is_bound():
    blits = {n for n in dir(dusk.Surface) if n.startswith("blt")}
    extra = {"blt_level", "blt_keyed_level", "blt_alpha_level", "blt_by_rate", "blt_auto",
             "blt_alpha_fade", "blt_anchored", "blt_displaced"}
    assert blits == {snake(name) for name, _ in family()} | extra


def points(*xy):
    return [tuple(xy[i:i + 2]) for i in range(0, 8, 2)]


SQUARE = points(0, 0, 9, 0, 0, 6, 9, 6)
TILTED = points(2, 1, 11, 3, 0, 7, 9, 8)
MAP = np.random.default_rng(3).integers(-3, 4, (4, 5, 2), dtype=np.int32)

# (label, method, arguments, keywords, C++ operation, its arguments, source):
# the source is "same" (the destination's size), "big", "alpha" (has_alpha)
# or a keyed 10 x 7 surface, or None.
CASES = [
    ("level", "blt_level", [], dict(x=2, y=1, level=100, src_rect=(1, 0, 8, 6)),
     "BltLevel", tokens(2, 1, 100, (1, 0, 8, 6), None, None), "keyed"),
    ("level's low byte", "blt_keyed_level", [], dict(x=-1, level=0x1FF, size=(20, 3)),
     "BltKeyedLevel", tokens(-1, 0, 0x1FF, None, (20, 3), None), "keyed"),
    ("alpha level", "blt_alpha_level", [], dict(y=2, level=77, clip=(2, 2, 9, 9)),
     "BltAlphaLevel", tokens(0, 2, 77, None, None, (2, 2, 9, 9)), "alpha"),
    ("rate, keyed", "blt_by_rate", [], dict(x=1, y=1, rate=130), "BltByRate",
     tokens(1, 1, 130, None, None, None), "keyed"),
    ("rate, by alpha", "blt_by_rate", [], dict(x=1, y=1, rate=130, src_rect=(2, 2, 9, 7)),
     "BltByRate", tokens(1, 1, 130, (2, 2, 9, 7), None, None), "alpha"),
    ("auto, keyed", "blt_auto", [], dict(x=3, size=(5, 11)), "BltAuto",
     tokens(3, 0, None, (5, 11), None), "keyed"),
    ("auto, by alpha", "blt_auto", [], dict(x=3), "BltAuto", tokens(3, 0, None, None, None),
     "alpha"),
    ("fade", "blt_alpha_fade", [], dict(x=-1, y=2, level=90), "BltAlphaFade",
     tokens(-1, 2, 90), "alpha"),
    ("anchored centre", "blt_anchored", [6, 4], dict(anchor=0), "BltAnchored",
     tokens(6, 4, 0, 256), "keyed"),
    ("anchored bottom-right", "blt_anchored", [11, 8], dict(anchor=4, rate=100),
     "BltAnchored", tokens(11, 8, 4, 100), "alpha"),
    ("quad", "quad_blt", [SQUARE, TILTED], dict(), "QuadBlt",
     tokens(SQUARE, TILTED, None, 0), "keyed"),
    ("quad keyed, clipped, span", "quad_blt_keyed", [SQUARE, TILTED],
     dict(clip=(1, 1, 8, 6), span_mode=1), "QuadBltKeyed",
     tokens(SQUARE, TILTED, (1, 1, 8, 6), 1), "keyed"),
    ("quad from rect", "quad_blt_from_rect", [TILTED], dict(src_rect=(1, 1, 8, 6)),
     "QuadBltFromRect", tokens(TILTED, (1, 1, 8, 6), None), "keyed"),
    ("quad keyed from rect", "quad_blt_keyed_from_rect", [TILTED], dict(clip=(0, 2, 12, 9)),
     "QuadBltKeyedFromRect", tokens(TILTED, None, (0, 2, 12, 9)), "keyed"),
    ("quad to rect", "quad_blt_to_rect", [TILTED], dict(dst_rect=(2, 1, 11, 8)),
     "QuadBltToRect", tokens(TILTED, (2, 1, 11, 8), None), "keyed"),
    ("quad keyed to rect", "quad_blt_keyed_to_rect", [SQUARE], dict(), "QuadBltKeyedToRect",
     tokens(SQUARE, None, None), "keyed"),
    ("rotate", "rotate_blt", [5, 3], dict(angle=40, scale=90000, anchor=4,
                                          src_rect=(1, 1, 9, 6), clip=(0, 0, 10, 8)),
     "RotateBlt", tokens(5, 3, 40, 90000, 4, (1, 1, 9, 6), (0, 0, 10, 8)), "keyed"),
    ("rotate keyed", "rotate_blt_keyed", [1, 0], dict(angle=-300), "RotateBltKeyed",
     tokens(1, 0, -300, 65536, 0, None, None), "keyed"),
    ("displaced", "blt_displaced", [MAP, 1, 2], dict(src_rect=(1, 1, 6, 5)), "BltDisplaced",
     tokens(1, 2, (1, 1, 6, 5), None, 5, 4, MAP.reshape(-1).tolist()), "keyed"),
    ("blur", "blur", [], dict(), "Blur", tokens(None), None),
    ("blur, part", "blur", [], dict(rect=(1, 1, 9, 8)), "Blur", tokens((1, 1, 9, 8)), None),
    ("mosaic", "mosaic", [3], dict(rect=(1, 2, 11, 8)), "Mosaic", tokens(3, (1, 2, 11, 8)),
     None),
    ("invert", "invert", [], dict(rect=(-2, 3, 5, 20)), "Invert", tokens((-2, 3, 5, 20)), None),
    ("invert alpha", "invert_alpha", [], dict(), "InvertAlpha", tokens(None), None),
    ("brighter, held", "brightness", [300], dict(rect=(0, 0, 6, 6)), "Brightness",
     tokens(300, (0, 0, 6, 6)), None),
    ("darker", "brightness", [100], dict(), "Brightness", tokens(100, None), None),
    ("alpha doubled", "scale_alpha", [512], dict(), "ScaleAlpha", tokens(512, None), None),
    ("alpha scaled", "scale_alpha", [100], dict(rect=(3, 3, 9, 9)), "ScaleAlpha",
     tokens(100, (3, 3, 9, 9)), None),
    ("add", "add_color", [0x80402010], dict(rect=(1, 1, 7, 7)), "AddColor",
     tokens(0x80402010, (1, 1, 7, 7)), None),
    ("sub", "sub_color", [0xFF6080A0], dict(), "SubColor", tokens(0xFF6080A0, None), None),
    ("clear", "clear", [], dict(), "Clear", tokens(None, None), None),
    ("clear to a colour", "clear", [0x12345678], dict(rect=(2, 2, 5, 5)), "Clear",
     tokens(0x12345678, (2, 2, 5, 5)), None),
    ("ramp", "alpha_ramp", [], dict(src=None, blue_from=40, blue_to=200, start_level=10,
                                    end_level=250, rect=(1, 1, 10, 8)),
     "AlphaRamp", tokens(40, 200, 10, 250, (1, 1, 10, 8)), "same"),
    ("ramp, steps", "alpha_ramp", [], dict(src=None, blue_from=128, blue_to=64,
                                           start_level=0, end_level=0x1FF),
     "AlphaRamp", tokens(128, 64, 0, 0x1FF, None), "same"),
    ("alpha from surface", "alpha_from_surface", [None, 100], dict(rect=(0, 2, 12, 6)),
     "AlphaFromSurface", tokens(100, (0, 2, 12, 6)), "same"),
    ("tint", "tint_rect", [(221, 255, 204)], dict(rect=(1, 1, 8, 8)), "TintRect",
     tokens(221, 255, 204, (1, 1, 8, 8)), None),
    ("night tint", "tint_rect", [(102, 102, 204)], dict(), "TintRect",
     tokens(102, 102, 204, None), None),
    ("scale down", "scale_down_area", [], dict(dst_rect=(1, 1, 8, 6), src_rect=(0, 0, 17, 13)),
     "ScaleDownArea", tokens((1, 1, 8, 6), (0, 0, 17, 13)), "big"),
    ("scale down, whole", "scale_down_area", [], dict(), "ScaleDownArea", tokens(None, None),
     "big"),
    ("key from a pixel", "set_color_key_at", [3, 2], dict(), "SetColorKeyAt", tokens(3, 2),
     None),
]


def source_for(kind, seed):
    return {None: lambda: None,
            "keyed": lambda: random_surface(seed, 10, 7),
            "alpha": lambda: random_surface(seed, 10, 7, has_alpha=True),
            "same": lambda: random_surface(seed, 12, 9, keyed=False),
            "big": lambda: random_surface(seed, 23, 17, keyed=False)}[kind]()


@pytest.mark.parametrize("label, method, args, kw, op, op_args, source", CASES,
                         ids=[c[0] for c in CASES])
def test_operation(tmp_path, label, method, args, kw, op, op_args, source):
    seed = sum(map(ord, label))
    dst = random_surface(seed, 12, 9, keyed=False)
    src = source_for(source, seed + 1)
    result, want = reference(tmp_path, op, dst, src, op_args)
    assert result == 0
    if src is not None:
        # The source goes first, or as the keyword src where the case says so.
        if "src" in kw:
            kw = dict(kw, src=src)
        elif args and args[0] is None:
            args = [src, *args[1:]]
        else:
            args = [src, *args]
    getattr(dst, method)(*args, **kw)
    assert_same(dst, want)


def test_clear_takes_every_colour_exactly():
    # The library's Clear reads 0xFFFFFFFF as 0; the method does not.
    s = random_surface(5, 6, 4, keyed=False)
    s.clear(0xFFFFFFFF, rect=(1, 1, 3, 3))
    words = np.asarray(s).view("<u4")[..., 0]
    assert (words[1:3, 1:3] == 0xFFFFFFFF).all()
    s.clear(0xFFFFFFFE)
    assert (words == 0xFFFFFFFE).all()


# (canvas, fit, place, variants): the defaults, a cut centre, a fitted
# picture, saturations at both ends.
RECIPES = [
    ((640, 480), False, "top-left", None),
    ((7, 5), False, "center", [("warm", (256, 200, 100), 128)]),
    ((3, 3), True, "center", [("own", (256, 256, 256), 256), ("gray", (256, 256, 256), 0)]),
    ((30, 20), False, "center", [("x", (0, 17, 256), 255)]),
]
DEFAULT_TINTS = [("day", (221, 255, 204)), ("evening", (255, 204, 85)),
                 ("night", (102, 102, 204))]


@pytest.mark.parametrize("canvas, fit, place, variants", RECIPES)
def test_variants(tmp_path, canvas, fit, place, variants):
    picture = random_surface(11, 10, 7, keyed=False)
    made = dusk.variants(picture, canvas=canvas, fit=fit, place=place, variants=variants)
    listed = variants or [(name, tint, 0) for name, tint in DEFAULT_TINTS]
    assert list(made) == [v[0] for v in listed]
    for name, tint, saturation in listed:
        args = tokens(canvas, int(fit), int(place == "center"), tint, saturation)
        result, want = reference(tmp_path, "MakeVariant", None, picture, args)
        assert result == 0
        assert_same(made[name], want)


def test_variants_of_a_picture_that_did_not_load(tmp_path):
    made = dusk.variants(dusk.Surface(), canvas=(4, 3), fit=True)
    assert set(made) == {"day", "evening", "night"}
    for s in made.values():
        assert np.asarray(s).shape == (3, 4, 4)
        assert (np.asarray(s).view("<u4") == 0xFF000000).all()


def test_variants_are_what_run_variants_writes(tmp_path):
    picture = random_surface(12, 9, 6, keyed=False)
    picture.save_kbi(tmp_path / "p.kbi")
    recipe = dict(canvas=(11, 8), place="center", variants=[("warm", (256, 200, 100), 128)])
    dusk.run_variants([str(tmp_path / "p.kbi")], format="kbi", workers=1, **recipe)
    written = dusk.load(tmp_path / "p_warm.kbi")
    made = dusk.variants(dusk.load(tmp_path / "p.kbi"), **recipe)["warm"]
    assert (np.asarray(written) == np.asarray(made)).all()


@pytest.mark.parametrize("method, extra, op, op_extra", [
    ("save", dict(), "Save", tokens(None)),
    ("save", dict(rect=(-2, 1, 9, 12)), "Save", tokens((-2, 1, 9, 12))),
    ("save_png", dict(), "SavePng", []),
    ("save_kbi", dict(), "SaveKbi", tokens(0)),
    ("save_kbi", dict(compress=True), "SaveKbi", tokens(1)),
])
def test_saves(tmp_path, method, extra, op, op_extra):
    s = random_surface(21, 12, 9, keyed=False)
    result, _ = reference(tmp_path, op, s, None, [str(tmp_path / "want"), *op_extra])
    assert result == 0
    getattr(s, method)(tmp_path / "got", **extra)
    assert (tmp_path / "got").read_bytes() == (tmp_path / "want").read_bytes()


PICTURES = ["rgb24.bmp", "pal8.bmp", "rocket.jpg", "chelsea.png", "ball.png",
            "no_time_for_that_tiny.gif"]


@pytest.mark.parametrize("picture", PICTURES)
@pytest.mark.parametrize("load, op", [(dusk.load, "Load"), (dusk.load_with_alpha, "LoadWithAlpha"),
                                      (dusk.load_opaque, "LoadOpaque")])
def test_loads(tmp_path, examples, picture, load, op):
    result, want = reference(tmp_path, op, None, None, [str(examples / picture)])
    assert result == 0
    assert_same(load(examples / picture), want)


@pytest.mark.parametrize("picture", ["rgb24.bmp", "rocket.jpg", "chelsea.png", "ball.png"])
@pytest.mark.parametrize("region", [(0, 0, 40, 30), (17, 9, 5000, 5000), (-5, -5, 3, 2)])
def test_load_region(tmp_path, examples, picture, region):
    result, want = reference(tmp_path, "LoadRegion", None, None,
                             [str(examples / picture), *region])
    assert result == 0
    assert_same(dusk.load_region(examples / picture, region), want)


def test_load_region_that_misses_the_picture(examples):
    with pytest.raises(ValueError, match="127 x 64"):
        dusk.load_region(examples / "rgb24.bmp", (127, 0, 200, 10))
    with pytest.raises(dusk.LoadError) as error:
        dusk.load_region(examples / "gone.png", (0, 0, 1, 1))
    assert error.value.cause == "missing"


def test_kbi_from_bytes(tmp_path):
    random_surface(31, 5, 4).save_kbi(tmp_path / "a.kbi", compress=True)
    data = (tmp_path / "a.kbi").read_bytes()
    result, want = reference(tmp_path, "LoadFromMemory", None, None,
                             [str(tmp_path / "a.kbi"), "a.kbi"])
    assert result == 0
    assert_same(dusk.load(data, name="a.kbi"), want)
