"""The batch engine through run_variants, and probe_picture beside
`dusk info --json`."""
import json
import os
import shutil
import subprocess
import sys
import threading
import time

import numpy as np
import pytest

import dusk
from conftest import gray_tint, read_bmp24

TINTS = [(221, 255, 204), (255, 204, 85), (102, 102, 204)]  # day, evening, night


@pytest.fixture
def pictures(examples, tmp_path):
    for name in ("rgb24.bmp", "rocket.jpg", "ball.png"):
        shutil.copy(examples / name, tmp_path / name)
    return tmp_path


def outputs(folder, stem, extension):
    found = sorted(folder.glob(stem + "_*." + extension))
    assert len(found) == 3, found
    return found


def assert_one_each(files, expected, read):
    """Each file is one of the expected pictures, and no two the same."""
    left = list(expected)
    for f in files:
        got = read(f)
        match = [i for i, e in enumerate(left) if e.shape == got.shape and (e == got).all()]
        assert match, f
        left.pop(match[0])


def on_canvas(picture, width, height, x=0, y=0):
    canvas = np.zeros((height, width, 4), np.uint8)
    h, w = picture.shape[:2]
    canvas[y:y + h, x:x + w] = picture[: height - y, : width - x]
    return canvas


@pytest.mark.parametrize("canvas, place, at", [
    ((640, 480), "top-left", (0, 0)),
    ((200, 100), "center", (36, 18)),   # ((200 - 127) // 2, (100 - 64) // 2)
    ((100, 50), "top-left", (0, 0)),    # the picture cut by the canvas
])
def test_variants_are_the_tinted_canvas(examples, pictures, canvas, place, at):
    items = dusk.run_variants([str(pictures / "rgb24.bmp")], canvas=canvas, place=place)
    assert [(i.load_result, i.save_result, i.reasons) for i in items] == [(0, 0, [])]
    placed = on_canvas(read_bmp24(examples / "rgb24.bmp")[: canvas[1] - at[1]], *canvas, *at)
    expected = [gray_tint(placed, t) for t in TINTS]
    files = outputs(pictures, "rgb24", "bmp")
    assert_one_each(files, expected, read_bmp24)


def test_fit_png_gives_each_picture_its_size(pictures):
    items = dusk.run_variants([str(pictures / "ball.png")], fit=True, format="png")
    assert items[0].load_result == 0 and items[0].save_result == 0
    picture = np.asarray(dusk.load(pictures / "ball.png"))
    expected = [gray_tint(picture, t) for t in TINTS]
    for e in expected:
        e[..., 3] = 255

    def read(f):
        return np.asarray(dusk.load_with_alpha(f))
    assert_one_each(outputs(pictures, "ball", "png"), expected, read)


def test_png_level_changes_the_files_size_only(pictures):
    sizes, decoded = [], []
    for level in (0, 9):
        items = dusk.run_variants([str(pictures / "ball.png")], fit=True, format="png",
                                  png_level=level,
                                  variants=[("night", (102, 102, 204), 0, f"_l{level}.png")])
        assert items[0].save_result == 0
        sizes.append(os.path.getsize(pictures / f"ball_l{level}.png"))
        decoded.append(np.asarray(dusk.load(pictures / f"ball_l{level}.png")))
    assert sizes[0] > sizes[1] and (decoded[0] == decoded[1]).all()
    with pytest.raises(ValueError, match="png_level"):
        dusk.run_variants([str(pictures / "ball.png")], format="png", png_level=10)


def test_kbi_format(pictures):
    dusk.run_variants([str(pictures / "rocket.jpg")], format="kbi", canvas=(64, 32))
    picture = np.asarray(dusk.load(pictures / "rocket.jpg"))[:32, :64]
    expected = [gray_tint(picture, t) for t in TINTS]
    for e in expected:
        e[..., 3] = 255

    def read(f):
        return np.asarray(dusk.load(f))
    assert_one_each(outputs(pictures, "rocket", "kbi"), expected, read)


def test_webp_format_is_lossless(pictures):
    try:
        dusk.run_variants([str(pictures / "rocket.jpg")], format="webp", canvas=(64, 32))
    except ValueError:
        pytest.skip("a build without the WebP encoder")
    picture = np.asarray(dusk.load(pictures / "rocket.jpg"))[:32, :64]
    expected = [gray_tint(picture, t) for t in TINTS]

    def read(f):
        return np.asarray(dusk.load(f))
    assert_one_each(outputs(pictures, "rocket", "webp"), expected, read)


def test_items_in_order_with_their_reasons(pictures):
    (pictures / "cut.png").write_bytes((pictures / "ball.png").read_bytes()[:100])
    names = [str(pictures / n) for n in ("ball.png", "gone.bmp", "cut.png")]
    items = dusk.run_variants(names, workers=3)
    assert [i.name for i in items] == names and [i.index for i in items] == [0, 1, 2]
    assert [(i.load_result, i.save_result) for i in items] == [(0, 0), (1, 0), (1, 0)]
    assert [i.reasons for i in items] == [[], ["missing"], ["damaged"]]
    # A picture that does not load still gets its black files ...
    for f in outputs(pictures, "gone", "bmp"):
        assert (read_bmp24(f) == 0).all()
    # ... unless asked otherwise.
    dusk.run_variants([str(pictures / "gone2.bmp")], write_failures=False)
    assert not list(pictures.glob("gone2_*"))


def test_output_goes_before_the_stem(pictures):
    (pictures / "out").mkdir()
    # A name that does not load still gets its files, which show their names.
    dusk.run_variants(["rgb24.bmp"], output=str(pictures / "out") + "/x-")
    assert len(list((pictures / "out").glob("x-rgb24_*.bmp"))) == 3


def test_unwritable_outputs_are_reported(pictures):
    items = dusk.run_variants([str(pictures / "ball.png")],
                              output=str(pictures / "no" / "such") + os.sep)
    assert items[0].save_result == 1 and items[0].reasons == ["cannot be created"]


@pytest.mark.parametrize("options", [{"place": "middle"}, {"format": "gif"},
                                     {"canvas": (0, 10)}])
def test_bad_options_are_refused(pictures, options):
    with pytest.raises(ValueError):
        dusk.run_variants([str(pictures / "ball.png")], **options)
    assert not list(pictures.glob("ball_*"))


def test_runs_without_the_gil(pictures):
    # With the switch interval this long, the counting thread gets the GIL
    # only when the main thread gives it up, which run_variants must do.
    names = []
    for i in range(12):
        shutil.copy(pictures / "rocket.jpg", pictures / f"r{i}.jpg")
        names.append(str(pictures / f"r{i}.jpg"))
    count = [0]
    stop = threading.Event()
    started = threading.Event()

    def counter():
        started.set()
        while not stop.is_set():
            count[0] += 1
            time.sleep(0.0001)  # gives the GIL back

    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    thread = threading.Thread(target=counter)
    try:
        thread.start()
        started.wait()
        before = count[0]
        items = dusk.run_variants(names, workers=1, format="png", fit=True)
        during = count[0] - before
    finally:
        stop.set()
        sys.setswitchinterval(interval)
        thread.join()
    assert all(i.load_result == 0 for i in items)
    assert during > 0


@pytest.fixture
def probe_files(examples, tmp_path):
    (tmp_path / "cut.bmp").write_bytes((examples / "rgb24.bmp").read_bytes()[:3000])
    (tmp_path / "text.png").write_bytes(b"no picture here")
    return [str(examples / n) for n in ("rgb24.bmp", "pal8.bmp", "ball.png", "rocket.jpg",
                                        "no_time_for_that_tiny.gif")] + \
        [str(tmp_path / n) for n in ("cut.bmp", "text.png", "gone.jpg")]


@pytest.mark.skipif("DUSK_COMMAND" not in os.environ, reason="needs the dusk command")
def test_probe_is_dusk_info_json(probe_files, tmp_path):
    run = subprocess.run([os.environ["DUSK_COMMAND"], "info", "--json", *probe_files],
                         capture_output=True, check=False)
    expected = json.loads(run.stdout)
    assert [dusk.probe_picture(f) for f in probe_files] == expected


@pytest.mark.skipif("DUSK_COMMAND" not in os.environ, reason="needs the dusk command")
def test_picture_kinds_are_dusk_info_kinds_json():
    run = subprocess.run([os.environ["DUSK_COMMAND"], "info", "--kinds", "--json"],
                         capture_output=True, check=True)
    assert dusk.picture_kinds() == json.loads(run.stdout)
    assert {"kind": "bmp", "form": None, "reads": True, "writes": True} in dusk.picture_kinds()


def test_probe_keys_and_nulls(probe_files):
    gone = dusk.probe_picture(probe_files[-1])
    assert gone["found"] is None and gone["loads"] is False and gone["reason"] == "missing"
    ball = dusk.probe_picture(probe_files[2])
    assert (ball["kind"], ball["width"], ball["height"], ball["alpha"]) == ("png", 40, 40, True)
