#!/usr/bin/env python3
"""The page of the example log, and of a log full of markup, parses as HTML5;
so do the cross-check's pages of the example contest.

    html_page_check.py TALLOGA EXAMPLES_DIR

Every element must be closed in order (a strict check with html.parser),
and html5lib, where it is installed, must find no parse error.  The example's
figures were worked out by hand from examples/KCJ2026.txt.
"""
import html.parser
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

NOTICES = []
VOID = {"meta", "br", "hr", "img", "link", "col", "wbr", "input", "area", "base", "source", "track", "embed"}
SVG_LEAVES = {"rect", "line", "polyline", "circle", "path"}


class StrictParser(html.parser.HTMLParser):
    """Records every problem: an end tag that closes nothing open, an
    element left open, a self-closed HTML element, text outside <html>."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.problems = []
        self.ids = []
        self.elements = []  # (tag, attrs) in order

    def handle_starttag(self, tag, attrs):
        self.elements.append((tag, dict(attrs)))
        for name, value in attrs:
            if name == "id":
                self.ids.append(value)
        if tag not in VOID:
            self.stack.append(tag)

    def handle_startendtag(self, tag, attrs):
        self.elements.append((tag, dict(attrs)))
        if "svg" not in self.stack:
            self.problems.append(f"<{tag}/> outside SVG at {self.getpos()}")
        elif tag not in SVG_LEAVES:
            self.problems.append(f"<{tag}/> is not an empty SVG element at {self.getpos()}")

    def handle_endtag(self, tag):
        if tag in VOID:
            self.problems.append(f"end tag of the void element {tag} at {self.getpos()}")
        elif not self.stack or self.stack[-1] != tag:
            self.problems.append(f"</{tag}> closes {self.stack[-1:] or 'nothing'} at {self.getpos()}")
        else:
            self.stack.pop()

    def handle_data(self, data):
        if not self.stack and data.strip():
            self.problems.append(f"text outside the page: {data[:40]!r}")


def check_structure(page_bytes, what):
    problems = []
    text = page_bytes.decode("utf-8")  # raises on bytes that are not UTF-8
    if not text.startswith("<!DOCTYPE html>\n<html lang="):
        problems.append("no doctype and <html lang> at the start")
    parser = StrictParser()
    parser.feed(text)
    parser.close()
    problems += parser.problems
    if parser.stack:
        problems.append(f"left open: {parser.stack}")
    duplicate_ids = sorted({i for i in parser.ids if parser.ids.count(i) > 1})
    if duplicate_ids:
        problems.append(f"ids used twice: {duplicate_ids}")
    try:
        import html5lib
    except ImportError:
        html5lib = None
        if not NOTICES:
            print("html5lib is not installed here; the strict html.parser check stands alone")
        NOTICES.append(what)
    if html5lib:
        try:
            html5lib.HTMLParser(strict=True).parse(page_bytes)
        except Exception as error:  # html5lib raises ParseError with the position
            problems.append(f"html5lib: {error}")
    for problem in problems:
        print(f"{what}: {problem}")
    return parser, not problems


def run(talloga, directory, log_stem, *options):
    subprocess.run([talloga, log_stem, "-HTML", "-Y", "-!", *options], cwd=directory, check=True,
                   stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    with open(os.path.join(directory, log_stem + ".html"), "rb") as page:
        return page.read()


# The areas of the KCJ contest: every code but MT.
KCJ_AREAS = ("SY RM KK AB SC IS NM SB TC KR HD IR HY OM AM IT AT YM MG FS NI NN TK OH MY HJ OG KN CB ST "
             "IB TG GM YN SO GF AC ME KT SI NR OS WK HG TY FI IK OY SN YG TT HS KA TS EH KC FO SG NS TM "
             "KM OT MZ KG ON AS NA SA EU AF OC").split()


def check_example(talloga, examples):
    ok = True
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(os.path.join(examples, "KCJ2026.txt"), work)
        page = run(talloga, work, "KCJ2026")
        if run(talloga, work, "KCJ2026") != page:
            print("example: a second run gives other bytes")
            ok = False
    parser, structure_ok = check_structure(page, "example")
    ok &= structure_ok
    text = page.decode("utf-8")

    # 31 points (sixteen of 1, three continents of 5) times 19 multipliers.
    if '<span class="figure" id="score">589</span>' not in text:
        print("example: the score 589 is missing")
        ok = False
    tiles = [attrs.get("id") for tag, attrs in parser.elements if tag == "g" and attrs.get("class") == "tile"]
    if tiles != ["area-" + code for code in KCJ_AREAS]:
        print(f"example: tiles {tiles} are not one per KCJ area code")
        ok = False
    # Lines 10 (dupe), 13 and 19 (club stations), 14 (points), 15 (band),
    # 16 (time), 17 (area code), 23 (0 points); warnings on 11 and 12.
    rows = re.findall(r'<tr id="line-(\d+)">\n<td class="num">(\d+)</td>', text)
    if rows != [(n, n) for n in ["10", "13", "14", "15", "16", "17", "19", "23"]]:
        print(f"example: rejected rows {rows}")
        ok = False
    warnings = re.findall(r'<tr id="warning-(\d+)">\n<td class="num">(\d+)</td>', text)
    if warnings != [("11", "11"), ("12", "12")]:
        print(f"example: warning rows {warnings}")
        ok = False
    return ok


def narrow_line(time, call, area, band, points, rest=b""):
    """A fixed-column line: time at 9, call at 14, area at 41, band in 59-62, points at 69."""
    line = bytearray(b" " * 69)
    line[8:12] = time.ljust(4)[:4]
    line[13:23] = call.ljust(10)[:10]
    line[40:42] = area.ljust(2)[:2]
    line[58:62] = band.rjust(4)[:4]
    line[68:69] = points
    return bytes(line) + rest


def check_hostile(talloga):
    lines = [
        b"x" * 76,
        narrow_line(b"2100", b"</script>", b"TK", b"7", b"1"),
        narrow_line(b"2101", b"<!--", b"<&", b"7", b"1"),
        narrow_line(b"2102", b"JA1\"'AB", b"TK", b"7", b"1", b" ]]> -->"),
        narrow_line(b"2103", b"JA1ABC", b"TK", b"1", b"1", b"\xff\x01\x82\xa0<svg onload=x>"),
    ]
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "BAD.txt"), "wb") as log:
            log.write(b"\n".join(lines) + b"\n")
        page = run(talloga, work, "BAD")
    _, ok = check_structure(page, "hostile")
    text = page.decode("utf-8")
    for raw in ["</script>", "<!--", "<svg onload", "<&"]:
        if raw in text:
            print(f"hostile: {raw!r} stands unescaped in the page")
            ok = False
    return ok


def check_cross(talloga, examples):
    """index.html ranks as results.json does; each entrant's page lists
    exactly the QSOs that do not count, and the uniques."""
    ok = True
    with tempfile.TemporaryDirectory() as work:
        shutil.copytree(os.path.join(examples, "contest"), os.path.join(work, "contest"))
        subprocess.run([talloga, "-CROSS", "contest", "-HTML", "-Y", "-!"], cwd=work, check=True,
                       stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        results = os.path.join(work, "contest-results")
        with open(os.path.join(results, "results.json"), encoding="utf-8") as f:
            logs = [log for log in json.load(f)["logs"] if log["status"] == "used"]
        pages = {}
        for name in ["index"] + [log["call"] for log in logs]:
            with open(os.path.join(results, name + ".html"), "rb") as f:
                pages[name] = f.read()
            _, structure_ok = check_structure(pages[name], "cross " + name)
            ok &= structure_ok
    # Ranked by final score, then checked score, then call, per category;
    # equal final scores share the rank of the first of them.
    logs.sort(key=lambda log: (log["category"], -log["final"]["score"], -log["checked"]["score"], log["call"]))
    expected, place, rank, category, score = [], 0, 0, None, None
    for log in logs:
        same = log["category"] == category
        place = place + 1 if same else 1
        rank = rank if same and log["final"]["score"] == score else place
        category, score = log["category"], log["final"]["score"]
        expected.append((str(rank), log["call"], log["call"], str(log["final"]["score"])))
    index = pages["index"].decode("utf-8")
    rows = re.findall(r'<tr>\n<td>(\d+)</td>\n<td>\n<a href="([^"]+)\.html">([^<]+)</a>\n</td>\n'
                      r'<td>\d*</td>\n(?:<td>-?\d+</td>\n){5}<td>(-?\d+)</td>', index)
    if rows != expected:
        print(f"cross: index rows {rows}, expected {expected}")
        ok = False
    for log in logs:
        shown = re.findall(r'<tr id="line-(\d+)">', pages[log["call"]].decode("utf-8"))
        removed = [str(q["line"]) for q in log["qsos"] if q["verdict"] not in ("ok", "no_log")]
        if shown != removed:
            print(f"cross: {log['call']} shows lines {shown}, expected {removed}")
            ok = False
    return ok


def main():
    talloga, examples = os.path.abspath(sys.argv[1]), sys.argv[2]
    ok = check_example(talloga, examples)
    ok &= check_hostile(talloga)
    ok &= check_cross(talloga, examples)
    print("the pages parse as HTML5" if ok else "FAILED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
