"""Natural Earth's 1:110 million data (public domain) as Debian ships it in
the package python3-geopandas: the country outlines (naturalearth_lowres)
and the populated places (naturalearth_cities). The package is fetched with
`apt-get download` and unpacked with `dpkg-deb -x` into a scratch folder, so
geopandas itself is never installed; apt checks the package against the
archive's signed index as for any install."""
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

PACKAGE = "python3-geopandas"
# Pinned: the bitmap and the lists are regenerated and compared byte for
# byte, so the data must not move under them. Debian 12 ships this version.
VERSION = "0.12.2-1"
DATASETS = "usr/lib/python3/dist-packages/geopandas/datasets"

try:
    import shapefile  # python3-pyshp
except ImportError:  # a Python of its own (pyenv, venv) does not see Debian's
    sys.path.append("/usr/lib/python3/dist-packages")
    import shapefile


def source_text():
    return f"Natural Earth 1:110m (public domain), from Debian's {PACKAGE} {VERSION}"


class Data:
    """The unpacked data sets; a context manager that removes its scratch
    folder unless the folder was given by the caller."""

    def __init__(self, folder=None):
        self._given = folder is not None
        self._folder = Path(folder) if folder else None

    def __enter__(self):
        if self._folder is None:
            self._folder = Path(tempfile.mkdtemp(prefix="kelvane-ne-"))
            fetch(self._folder)
        elif not (self._folder / DATASETS).is_dir():
            fetch(self._folder)
        return self

    def __exit__(self, *exc):
        if not self._given:
            shutil.rmtree(self._folder, ignore_errors=True)

    def reader(self, name):
        base = self._folder / DATASETS / name / name
        cpg = base.with_suffix(".cpg")
        encoding = cpg.read_text().strip() if cpg.exists() else "latin-1"
        return shapefile.Reader(str(base), encoding=encoding)


def fetch(folder):
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.glob(f"{PACKAGE}_*.deb"):
        old.unlink()
    run = subprocess.run(["apt-get", "download", f"{PACKAGE}={VERSION}"], cwd=folder,
                         capture_output=True, text=True)
    debs = list(folder.glob(f"{PACKAGE}_*.deb"))
    if run.returncode != 0 or len(debs) != 1:
        sys.stderr.write(run.stdout + run.stderr)
        raise SystemExit(f"could not download {PACKAGE} {VERSION} (run 'apt-get update' first?)")
    subprocess.run(["dpkg-deb", "-x", str(debs[0]), str(folder)], check=True)
