"""Loading from files and bytes, saving in the three formats."""
import numpy as np
import pytest

import dusk
from conftest import read_bmp24

PICTURES = ["rgb24.bmp", "pal8.bmp", "rocket.jpg", "chelsea.png", "ball.png",
            "no_time_for_that_tiny.gif"]


def test_load_bmp_as_its_format_says(examples):
    s = dusk.load(examples / "rgb24.bmp")
    assert (s.width, s.height) == (127, 64) and not s.has_alpha
    assert (np.asarray(s) == read_bmp24(examples / "rgb24.bmp")).all()


def test_load_opaque_sets_every_alpha(examples):
    expected = read_bmp24(examples / "rgb24.bmp")
    expected[..., 3] = 255
    s = dusk.load_opaque(str(examples / "rgb24.bmp"))
    assert (np.asarray(s) == expected).all() and not s.has_alpha


@pytest.mark.parametrize("picture", PICTURES)
@pytest.mark.parametrize("load", [dusk.load, dusk.load_with_alpha])
def test_bytes_load_as_the_file_does(examples, picture, load):
    from_file = load(examples / picture)
    data = (examples / picture).read_bytes()
    for source in (data, bytearray(data), memoryview(data)):
        from_bytes = load(source, name=picture)
        assert from_bytes.has_alpha == from_file.has_alpha
        assert (np.asarray(from_bytes) == np.asarray(from_file)).all()


def test_with_alpha_keeps_the_pictures_alpha(examples):
    plain = np.asarray(dusk.load(examples / "ball.png"))
    alpha = dusk.load_with_alpha(examples / "ball.png")
    a = np.asarray(alpha)
    assert alpha.has_alpha and (plain[..., 3] == 0).all()
    assert a[..., 3].min() == 0 and a[..., 3].max() == 255
    # An opaque picture gets alpha 255.
    assert (np.asarray(dusk.load_with_alpha(examples / "rocket.jpg"))[..., 3] == 255).all()


def test_kbi_by_name_in_bytes(examples, tmp_path):
    s = dusk.load_with_alpha(examples / "ball.png")
    s.save_kbi(tmp_path / "ball.kbi")
    data = (tmp_path / "ball.kbi").read_bytes()
    assert (np.asarray(dusk.load(data, name="x.kbi")) == np.asarray(s)).all()
    with pytest.raises(dusk.LoadError):
        dusk.load(data)  # kbi files are told by their name, not their bytes


def test_save_writes_a_24_bit_bmp(examples, tmp_path):
    s = dusk.load_with_alpha(examples / "ball.png")
    s.save(tmp_path / "out.png")  # BMP whatever the extension
    expected = np.asarray(s).copy()
    expected[..., 3] = 0
    assert (read_bmp24(tmp_path / "out.png") == expected).all()


@pytest.mark.parametrize("picture", ["ball.png", "rocket.jpg"])
def test_save_png_round_trip(examples, tmp_path, picture):
    s = dusk.load_with_alpha(examples / picture)
    s.save_png(str(tmp_path / "out.png"))
    back = dusk.load_with_alpha(tmp_path / "out.png")
    assert back.has_alpha == s.has_alpha
    assert (np.asarray(back) == np.asarray(s)).all()


@pytest.mark.parametrize("compress", [False, True])
def test_save_kbi_round_trip_keeps_alpha(tmp_path, compress):
    pixels = np.arange(6 * 5 * 4, dtype=np.uint8).reshape(5, 6, 4)
    dusk.Surface.from_array(pixels).save_kbi(tmp_path / "a.kbi", compress=compress)
    back = dusk.load(tmp_path / "a.kbi")
    assert back.has_alpha and (np.asarray(back) == pixels).all()
    assert (tmp_path / "a.kbi").read_bytes()[:4] == b"KBI1"


@pytest.mark.parametrize("save", ["save", "save_png", "save_kbi", "save_webp"])
def test_save_errors_name_the_cause(tmp_path, save):
    with pytest.raises(dusk.SaveError) as empty:
        getattr(dusk.Surface(), save)(tmp_path / "a")
    assert empty.value.cause == "empty surface" and not (tmp_path / "a").exists()
    with pytest.raises(dusk.SaveError) as nowhere:
        getattr(dusk.Surface.create(2, 2), save)(tmp_path / "no" / "a")
    assert nowhere.value.cause == "cannot be created"
    assert isinstance(nowhere.value, dusk.Error)


@pytest.mark.parametrize("save, keywords, cause", [
    ("save_webp", dict(quality=101), "quality not in 0 to 100"),
    ("save_webp", dict(lossless=False, quality=-1), "quality not in 0 to 100"),
    ("save", dict(rect=(1, 1, 1, 5)), "cannot be created"),  # an empty rectangle
])
def test_save_refusals_write_nothing(tmp_path, save, keywords, cause):
    with pytest.raises(dusk.SaveError) as error:
        getattr(dusk.Surface.create(2, 2), save)(tmp_path / "a", **keywords)
    assert error.value.cause == cause and not (tmp_path / "a").exists()


def test_names_are_str_or_paths(examples):
    with pytest.raises(TypeError):
        dusk.load(12)
    with pytest.raises(TypeError):
        dusk.load(str(examples / "rgb24.bmp"), name="x.bmp")
    with pytest.raises(TypeError):
        dusk.load_opaque((examples / "rgb24.bmp").read_bytes())
