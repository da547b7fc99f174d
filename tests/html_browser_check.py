#!/usr/bin/env python3
"""The example log's page in a real browser: headless chromium renders it.

    html_browser_check.py TALLOGA EXAMPLES_DIR [--save PNG]

The screenshot must exist and not be blank, the rate chart (rendered alone
as well) must hold bars of several band colours, and the browser must log no
console message.  Exits 77 (skipped) when chromium is not installed.  With
--save the screenshot of the whole page is kept, as the README shows it.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

BAND_COLOURS = [(0xE6, 0x9F, 0x00), (0x56, 0xB4, 0xE9), (0x00, 0x9E, 0x73), (0xF0, 0xE4, 0x42),
                (0x00, 0x72, 0xB2), (0xD5, 0x5E, 0x00), (0xCC, 0x79, 0xA7)]


def read_png(path):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"unexpected PNG form: depth {depth}, colour type {colour}, interlace {interlace}")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def screenshot(chromium, page, png, size, profile):
    args = [chromium, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--hide-scrollbars", "--enable-logging=stderr",
            "--v=0", f"--user-data-dir={profile}", f"--window-size={size}", f"--screenshot={png}"]
    if os.geteuid() == 0:
        args.append("--no-sandbox")  # chromium's sandbox refuses to run as root
    result = subprocess.run(args + ["file://" + page], stdin=subprocess.DEVNULL, capture_output=True,
                            text=True, errors="replace", timeout=120)
    console = [line for line in result.stderr.splitlines() if ":CONSOLE" in line]
    return result.returncode, console


def colour_counts(rows):
    counts = {}
    for row in rows:
        for pixel in row:
            counts[pixel] = counts.get(pixel, 0) + 1
    return counts


def main():
    talloga, examples = os.path.abspath(sys.argv[1]), sys.argv[2]
    save = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--save" else None
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        print("chromium is not installed: the page is not rendered in a browser (skipped)")
        return 77
    ok = True
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(os.path.join(examples, "KCJ2026.txt"), work)
        subprocess.run([talloga, "KCJ2026", "-HTML", "-Y", "-!"], cwd=work, check=True,
                       stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        page = os.path.join(work, "KCJ2026.html")
        # The rate chart alone, at the top of an otherwise empty page.
        with open(page, encoding="utf-8") as f:
            text = f.read()
        alone = text.replace("</style>", "body>*:not(main),main>*:not(#rate){display:none}\n</style>", 1)
        chart_page = os.path.join(work, "chart.html")
        with open(chart_page, "w", encoding="utf-8") as f:
            f.write(alone)

        shot = os.path.join(work, "page.png")
        status, console = screenshot(chromium, page, shot, "1200,2000", os.path.join(work, "profile-page"))
        if status != 0 or not os.path.exists(shot):
            print(f"chromium ended with {status} and no screenshot")
            return 1
        for line in console:
            print(f"console message: {line}")
            ok = False
        width, height, rows = read_png(shot)
        counts = colour_counts(rows)
        white = counts.get((255, 255, 255), 0)
        if (width, height) != (1200, 2000) or white > 0.97 * width * height or len(counts) < 20:
            print(f"the screenshot looks blank: {width}x{height}, {white} white pixels, {len(counts)} colours")
            ok = False

        chart_shot = os.path.join(work, "chart.png")
        status, console = screenshot(chromium, chart_page, chart_shot, "1200,700", os.path.join(work, "profile-chart"))
        if status != 0 or not os.path.exists(chart_shot):
            print(f"chromium ended with {status} and no screenshot of the chart")
            return 1
        _, _, chart_rows = read_png(chart_shot)
        chart_counts = colour_counts(chart_rows)
        # Every band of the example has QSOs: each colour fills its bars.
        filled = [c for c in BAND_COLOURS[:6] if chart_counts.get(c, 0) >= 200]
        if len(filled) < 6:
            print(f"the rate chart shows {len(filled)} of the 6 band colours")
            ok = False
        if save:
            full = os.path.join(work, "full.png")
            screenshot(chromium, page, full, "1000,3450", os.path.join(work, "profile-full"))
            shutil.copy(full, save)
    print("the page renders in chromium" if ok else "FAILED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
