"""Every cause of a failed load as the exception's .cause, from each load
form, files and bytes alike."""
import pytest

import dusk

LOADS = [dusk.load, dusk.load_with_alpha, dusk.load_opaque]


def cut(examples, picture, keep):
    return (examples / picture).read_bytes()[:keep]


# name, bytes (None: no file), the cause.
def cases(examples):
    bmp = (examples / "rgb24.bmp").read_bytes()
    return {
        "missing": ("gone.png", None),
        "not a picture": ("notes.bmp", b"just some text, no picture at all\n" * 4),
        "damaged": ("cut.bmp", bmp[: len(bmp) // 2]),
        "damaged png": ("cut.png", cut(examples, "chelsea.png", 4000)),
    }


@pytest.mark.parametrize("case, cause", [
    ("missing", "missing"), ("not a picture", "not a picture"),
    ("damaged", "damaged"), ("damaged png", "damaged")])
@pytest.mark.parametrize("load", LOADS)
def test_file_causes(examples, tmp_path, case, cause, load):
    name, data = cases(examples)[case]
    if data is not None:
        (tmp_path / name).write_bytes(data)
    with pytest.raises(dusk.LoadError) as error:
        load(tmp_path / name)
    assert error.value.cause == cause
    assert error.value.name == str(tmp_path / name)
    assert isinstance(error.value, dusk.Error)


@pytest.mark.parametrize("case, cause", [("not a picture", "not a picture"),
                                         ("damaged", "damaged"), ("damaged png", "damaged")])
@pytest.mark.parametrize("load", LOADS[:2])
def test_bytes_causes(examples, case, cause, load):
    name, data = cases(examples)[case]
    with pytest.raises(dusk.LoadError) as error:
        load(data, name=name)
    assert error.value.cause == cause


@pytest.fixture
def small_limit():
    before = dusk.picture_limit()
    dusk.set_picture_limit(127 * 64 - 1)  # one pixel short of rgb24.bmp
    yield
    dusk.set_picture_limit(before)


@pytest.mark.parametrize("load", LOADS)
def test_too_large_beyond_the_picture_limit(examples, small_limit, load):
    with pytest.raises(dusk.LoadError) as error:
        load(examples / "rgb24.bmp")
    assert error.value.cause == "too large"
    if load is not dusk.load_opaque:
        with pytest.raises(dusk.LoadError) as error:
            load((examples / "rgb24.bmp").read_bytes())
        assert error.value.cause == "too large"
    dusk.set_picture_limit(127 * 64)
    assert load(examples / "rgb24.bmp").width == 127
