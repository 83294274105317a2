#!/usr/bin/env bash
# Builds the module's wheel and checks it as a user gets it: installed with
# pip --no-index into a fresh virtual environment, where it must import,
# load a picture and run the batch job with nothing but the standard library
# beside it; then the module's tests run against that installed wheel in a
# second environment that also sees the system's numpy and pytest.
#
#   python/check_wheel.sh [PYTHON]   (default /usr/bin/python3, which needs
#                                     python3-build, python3-venv, numpy, pytest)
# CMAKE_BUILD_PARALLEL_LEVEL sets the build jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
python=${1:-/usr/bin/python3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$python" -m build --wheel --no-isolation --outdir "$work/dist" "$root/python"
wheels=("$work"/dist/dusk-*.whl)
[ ${#wheels[@]} -eq 1 ] || { echo "check_wheel.sh: not one wheel: ${wheels[*]}" >&2; exit 1; }
echo "check_wheel.sh: built $(basename "${wheels[0]}")"

# RECORD as the wheel format has it: every other member once, with its
# size and urlsafe unpadded sha256, and itself without either.
"$python" - "${wheels[0]}" <<'PY'
import base64, csv, hashlib, io, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as wheel:
    names = wheel.namelist()
    record = next(n for n in names if n.endswith(".dist-info/RECORD"))
    rows = list(csv.reader(io.StringIO(wheel.read(record).decode())))
    assert sorted(r[0] for r in rows) == sorted(names), "RECORD does not list every member once"
    for name, digest, size in rows:
        if name == record:
            assert (digest, size) == ("", ""), "RECORD hashes itself"
            continue
        data = wheel.read(name)
        want = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
        assert (digest, size) == ("sha256=" + want, str(len(data))), f"RECORD is wrong for {name}"
PY

# The expectations come from elsewhere than the wheel's own code: the
# version from the library, the bitmap's size from its header, the batch
# job's outputs from its 640 x 480 24-bit canvas.
smoke=$(cat <<'PY'
import importlib.metadata, os, pathlib, struct, sys
import dusk
# The wheel's version is the project's, which the library reports too.
assert importlib.metadata.version("dusk") == dusk.__version__, importlib.metadata.version("dusk")
picture = pathlib.Path("rgb24.bmp")
assert pathlib.Path(dusk.__file__).is_relative_to(sys.prefix), dusk.__file__
assert (pathlib.Path(dusk.__file__).parent / "dusk.pyi").is_file(), "no stubs beside the module"
width, height = struct.unpack_from("<ii", picture.read_bytes(), 18)
view = memoryview(dusk.load(picture))
assert view.shape == (abs(height), width, 4) and view.format == "B", (view.shape, view.format)
os.mkdir("out")
items = dusk.run_variants([str(picture)], output="out/", workers=2)
assert [(i.load_result, i.save_result) for i in items] == [(0, 0)], items
sizes = sorted(p.stat().st_size for p in pathlib.Path("out").iterdir())
assert sizes == [54 + 640 * 480 * 3] * 3, sizes
print("check_wheel.sh: dusk", dusk.__version__, "imports and runs from", sys.prefix)
PY
)
# In a folder of its own with the picture, as the batch job writes beside
# the names it is given.
smoke_in() {
  local venv=$1
  mkdir "$work/smoke-$venv"
  cp "$root/examples/rgb24.bmp" "$work/smoke-$venv"
  (cd "$work/smoke-$venv" && "$work/$venv/bin/python" -c "$smoke")
}
"$python" -m venv "$work/bare"
"$work/bare/bin/pip" install --quiet --no-index "${wheels[0]}"
smoke_in bare

"$python" -m venv --system-site-packages "$work/system"
"$work/system/bin/pip" install --quiet --no-index "${wheels[0]}"
smoke_in system
# From the scratch folder, so that nothing of the checkout's builds is found
# before the installed module.
(cd "$work" && PYTHONDONTWRITEBYTECODE=1 DUSK_EXAMPLES="$root/examples" \
  "$work/system/bin/python" -m pytest -q -p no:cacheprovider "$root/python/tests")
