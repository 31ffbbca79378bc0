#!/usr/bin/python3
"""Tessilo's Python module against the libraries people use for the same jobs.

Times, in one process and on the same arrays, the tessilo module against
scikit-image and OpenCV on a 12-megapixel photograph-like picture and a
text-like page, and prints a Markdown table of medians and ratios to Tessilo.
The rows compare the cost of the same job, not equal outputs: where the
algorithms differ (grey weights, border rules, thinning rules), the row says so.

    bench/peers.py [--install-peers] [--module-dir DIR] [--size WxH] [--repeat N] [--budget S]

--install-peers installs Debian's python3-skimage and python3-opencv first
(apt-get, --no-install-recommends); without them their rows are left out.
The module comes from DIR (default: build-release/python, built by bench/run's
configuration if missing).
"""
import argparse
import os
import platform
import statistics
import subprocess
import sys
import time

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PEER_PACKAGES = ["python3-skimage", "python3-opencv"]


def install_peers():
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    environment = {**os.environ, "DEBIAN_FRONTEND": "noninteractive"}
    subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True, env=environment)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends",
                           *PEER_PACKAGES], check=True, env=environment)


def import_module(directory):
    if directory is None:
        # bench/run's build, so the module has the flags the speed table was measured with.
        build = os.path.join(ROOT, os.environ.get("TESSILO_BENCH_BUILD", "build-release"))
        subprocess.run(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=Release", "-DTESSILO_BUILD_GUI=OFF",
                        "-DTESSILO_BUILD_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", build, "--target", "tessilo_python"], check=True,
                       stdout=subprocess.DEVNULL)
        directory = os.path.join(build, "python")
    sys.path.insert(0, directory)
    import tessilo
    return tessilo


# Pictures -----------------------------------------------------------------------------------

def smooth(rows, columns, cell, rng):
    """Value noise: random levels on a grid of `cell` pixels, bilinearly interpolated."""
    grid = rng.integers(0, 256, (rows // cell + 2, columns // cell + 2)).astype(np.float32)
    y = np.arange(rows, dtype=np.float32) / cell
    x = np.arange(columns, dtype=np.float32) / cell
    y0, x0 = y.astype(int), x.astype(int)
    fy, fx = (y - y0)[:, None], (x - x0)[None, :]
    top = grid[y0][:, x0] * (1 - fx) + grid[y0][:, x0 + 1] * fx
    bottom = grid[y0 + 1][:, x0] * (1 - fx) + grid[y0 + 1][:, x0 + 1] * fx
    return top * (1 - fy) + bottom * fy


def photograph(rows, columns, seed=1):
    """Light at three scales, a gradient, a tint per channel and grain: an RGB uint8 picture."""
    rng = np.random.default_rng(seed)
    light = (115 * smooth(rows, columns, 256, rng) + 64 * smooth(rows, columns, 64, rng)
             + 31 * smooth(rows, columns, 16, rng)) / 210
    gradient = (np.arange(columns)[None, :] * 40 / columns
                - np.arange(rows)[:, None] * 30 / rows).astype(np.float32)
    channels = []
    for _ in range(3):
        tint = (smooth(rows, columns, 512, rng) - 128) / 2
        grain = rng.integers(-16, 16, (rows, columns), dtype=np.int16)
        channels.append(np.clip(light + gradient + tint + grain, 0, 255).astype(np.uint8))
    return np.stack(channels, axis=-1)


def text_page(rows, columns, seed=2):
    """Lines of glyphs, each two to four straight strokes 3 to 15 pixels wide, black on white:
    an RGB uint8 picture."""
    rng = np.random.default_rng(seed)
    black = np.zeros((rows, columns), bool)
    margin = max(4, columns // 20)
    top, line = margin, 0
    while True:
        stroke = 3 + line % 13
        glyph_height = max(24, stroke * 6)
        glyph_width = glyph_height * 7 // 10
        if top + glyph_height > rows - margin:
            break
        inset = stroke // 2 + 1
        for left in range(margin, columns - margin - glyph_width + 1, glyph_width + stroke * 2):
            for _ in range(rng.integers(2, 5)):
                ax, bx = left + inset + rng.integers(0, 3, 2) * (glyph_width - 2 * inset) // 2
                ay, by = top + inset + rng.integers(0, 4, 2) * (glyph_height - 2 * inset) // 3
                draw_stroke(black, ax, ay, bx, by, stroke / 2)
        top += glyph_height + glyph_height // 2
        line += 1
    page = np.where(black, 0, 255).astype(np.uint8)
    return np.repeat(page[:, :, None], 3, axis=2)


def draw_stroke(black, ax, ay, bx, by, radius):
    r = int(np.ceil(radius))
    y0, y1 = max(min(ay, by) - r, 0), min(max(ay, by) + r + 1, black.shape[0])
    x0, x1 = max(min(ax, bx) - r, 0), min(max(ax, bx) + r + 1, black.shape[1])
    y, x = np.mgrid[y0:y1, x0:x1]
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = np.clip(((x - ax) * dx + (y - ay) * dy) / length2, 0, 1) if length2 else 0
    near = (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= radius * radius
    black[y0:y1, x0:x1] |= near


# Timing -------------------------------------------------------------------------------------

def median_seconds(call, repeat, budget):
    """The median of up to `repeat` runs, fewer once `budget` seconds are spent (at least one)."""
    times = []
    spent = 0.0
    while len(times) < repeat and (not times or spent < budget):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
        spent += times[-1]
    return statistics.median(times), len(times)


def jobs(tessilo, name, rgb, peers):
    """(picture, job, [(library, call, note)]) for one picture, Tessilo's own call first."""
    skimage, cv2 = peers.get("skimage"), peers.get("cv2")
    grey = tessilo.grey(rgb, "mono")
    # The median binarization: on the photograph the job the thinning times were first
    # measured on; on the page the strokes whole (a local mean hollows the wide ones).
    thinned = tessilo.binarize(grey, "batch")
    # The peers' conventions: a bool mask (True = figure) for scikit-image, 255 = figure
    # for OpenCV; made before the clock starts.
    figure = thinned == 0
    figure_u8 = np.where(figure, 255, 0).astype(np.uint8)
    grey_cases = [("Tessilo grey mono", lambda: tessilo.grey(rgb, "mono"),
                   "(R + G + B) // 3 in integers")]
    local_cases = [("Tessilo binarize local", lambda: tessilo.binarize(grey, "local"),
                    "white where level >= mean of the 11 x 11 window clipped at the borders")]
    erode_cases = [("Tessilo shrink", lambda: tessilo.shrink(thinned),
                    "black where all 8 neighbours are black; outside counts as white")]
    thin_cases = [("Tessilo thin_until_stable", lambda: tessilo.thin_until_stable(thinned),
                   "8 templates, 4 passes a sweep, until a sweep removes nothing")]
    if skimage:
        color, filters, morphology = skimage
        grey_cases.append(("skimage rgb2gray", lambda: color.rgb2gray(rgb),
                           "float64, weights 0.2125 R + 0.7154 G + 0.0721 B"))
        local_cases.append(("skimage threshold_local",
                            lambda: grey >= filters.threshold_local(grey, 11, "mean"),
                            "float window mean, reflected borders, then the comparison; "
                            "0.19.3 checks the image's float type pixel by pixel"))
        erode_cases.append(("skimage binary_erosion",
                            lambda: morphology.binary_erosion(figure, np.ones((3, 3), bool)),
                            "3 x 3 square with the pixel itself"))
        thin_cases.append(("skimage skeletonize", lambda: morphology.skeletonize(figure),
                           "other removal rules: another skeleton"))
        thin_cases.append(("skimage thin", lambda: morphology.thin(figure),
                           "other removal rules: another skeleton"))
    if cv2:
        grey_cases.append(("OpenCV cvtColor", lambda: cv2.cvtColor(rgb, cv2.COLOR_RGB2GRAY),
                           "fixed point, weights 0.299 R + 0.587 G + 0.114 B, rounded"))
        local_cases.append(("OpenCV adaptiveThreshold",
                            lambda: cv2.adaptiveThreshold(grey, 255, cv2.ADAPTIVE_THRESH_MEAN_C,
                                                          cv2.THRESH_BINARY, 11, 0),
                            "11 x 11 box mean, replicated borders, level > mean"))
        erode_cases.append(("OpenCV erode",
                            lambda: cv2.erode(figure_u8, np.ones((3, 3), np.uint8)),
                            "3 x 3 square with the pixel itself"))
        if hasattr(cv2, "ximgproc"):
            for kind in ("ZHANGSUEN", "GUOHALL"):
                thin_cases.append(
                    ("OpenCV ximgproc.thinning " + kind,
                     lambda kind=kind: cv2.ximgproc.thinning(
                         figure_u8, thinningType=getattr(cv2.ximgproc, "THINNING_" + kind)),
                     "other removal rules: another skeleton"))
    return [
        (name, "grey", grey_cases),
        (name, "local binarization", local_cases),
        (name, "3 x 3 erosion of the median binarization", erode_cases),
        (name, "thinning until stable, median binarization", thin_cases),
    ]


def processor_model():
    try:
        with open("/proc/cpuinfo") as cpuinfo:
            for line in cpuinfo:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.machine()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--install-peers", action="store_true",
                        help="install " + " and ".join(PEER_PACKAGES) + " with apt-get first")
    parser.add_argument("--module-dir", help="where the built tessilo module is")
    parser.add_argument("--repeat", type=int, default=5, help="runs per cell (default 5)")
    parser.add_argument("--size", default="4000x3000", help="columns x rows (default 4000x3000)")
    parser.add_argument("--budget", type=float, default=20.0,
                        help="seconds after which a cell stops repeating (default 20)")
    args = parser.parse_args()
    if args.install_peers:
        install_peers()
    tessilo = import_module(args.module_dir)
    peers = {}
    try:
        from skimage import color, filters, morphology
        import skimage
        peers["skimage"] = (color, filters, morphology)
        versions = ["scikit-image " + skimage.__version__]
    except ImportError:
        versions = ["scikit-image missing"]
    try:
        import cv2
        peers["cv2"] = cv2
        versions.append("OpenCV " + cv2.__version__ +
                        ("" if hasattr(cv2, "ximgproc") else " (no ximgproc)"))
    except ImportError:
        versions.append("OpenCV missing")

    columns, rows = (int(side) for side in args.size.split("x"))
    photo, page = photograph(rows, columns), text_page(rows, columns)
    print("Machine: %s, %d cores, Python %s, numpy %s, %s" % (
        processor_model(), os.cpu_count(), platform.python_version(),
        np.__version__, ", ".join(versions)))
    print("Pictures: %d x %d, photograph-like and a text-like page; medians of up to %d runs "
          "(fewer past %g s)" % (columns, rows, args.repeat, args.budget))
    print()
    print("| picture | job | library call | median ms | × Tessilo | runs | how it differs |")
    print("|---|---|---|---:|---:|---:|---|")
    table = jobs(tessilo, "photo", photo, peers) + jobs(tessilo, "page", page, peers)
    for picture, job, cases in table:
        reference = None
        for library, call, note in cases:
            seconds, runs = median_seconds(call, args.repeat, args.budget)
            reference = reference or seconds
            print("| %s | %s | %s | %.1f | %.2f | %d | %s |" % (
                picture, job, library, seconds * 1000, seconds / reference, runs, note),
                flush=True)


if __name__ == "__main__":
    main()
