#!/usr/bin/python3
"""The characters panel's list of every sfnt face of a font folder, checked
against a reference made here with fontTools:

  the best Unicode cmap (else the Windows symbol (3,0) subtable), without
  the characters the panel counts as empty (white space, control and format
  characters, variation selectors, twelve fillers), without glyphs that leave
  no ink (no bounds when drawn, no bitmap in any strike), then the glyphs no
  character reaches (glyph 0 never), in glyph order.

Usage: characters_corpus.py DUMP_PROGRAM [FONT_DIR]
DUMP_PROGRAM prints the program's own list for the faces named on its
standard input. Exits 77 (skipped) without corpus fonts, 1 on differences,
which are listed by file.
"""

import json
import multiprocessing
import os
import subprocess
import sys
import threading
import time
import unicodedata

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTCollection, TTFont

SFNT_EXTENSIONS = (".ttf", ".otf", ".ttc", ".otc")
ADDITIONAL_EMPTY = {0x034F, 0x115F, 0x1160, 0x17B4, 0x17B5, 0x180B, 0x180C, 0x180D, 0x2800, 0x3164, 0xFFA0, 0xFFFC}


def is_empty_character(c):
    if 0x0A <= c <= 0x0D or c == 0x85:
        return True
    category = unicodedata.category(chr(c))
    if category.startswith("Z") or category in ("Cc", "Cf"):
        return True
    if 0xFE00 <= c <= 0xFE0F or 0xE0100 <= c <= 0xE01EF:
        return True
    return c in ADDITIONAL_EMPTY


class InkFound(Exception):
    pass


class InkPen(BasePen):
    """Stops at the first point a glyph draws."""

    def _moveTo(self, pt):
        raise InkFound()

    def _lineTo(self, pt):
        raise InkFound()

    def _curveToOne(self, p1, p2, p3):
        raise InkFound()

    def _qCurveToOne(self, p1, p2):
        raise InkFound()

    def addComponent(self, name, transformation):
        self.glyphSet[name].draw(self)


def best_map(font):
    cmap = font["cmap"] if "cmap" in font else None
    if cmap is None:
        return {}
    best = cmap.getBestCmap()
    if best:
        return best
    symbol = cmap.getcmap(3, 0)
    return dict(symbol.cmap) if symbol else {}


def bitmap_glyphs(font):
    names = set()
    for tag in ("CBDT", "EBDT"):
        if tag in font:
            for strike in font[tag].strikeData:
                for name, glyph in strike.items():
                    metrics = getattr(glyph, "metrics", None)
                    if metrics is None or (metrics.width > 0 and metrics.height > 0):
                        names.add(name)
    if "sbix" in font:
        for strike in font["sbix"].strikes.values():
            for name, glyph in strike.glyphs.items():
                if glyph.graphicType is not None and glyph.imageData:
                    names.add(name)
    return names


# The faces of a collection often share their outline table: each table's
# inked glyphs are found once per process.
INKED_BY_TABLE = {}


def outline_table_key(font, path):
    for tag in ("glyf", "CFF ", "CFF2"):
        if font.reader is not None and tag in font.reader.tables:
            return (path, tag, font.reader.tables[tag].offset)
    return None


def inked_glyphs(font, names, path):
    key = outline_table_key(font, path)
    if key is not None and key in INKED_BY_TABLE:
        known, inked = INKED_BY_TABLE[key]
        if names <= known:
            return {name for name in names if name in inked} | bitmap_glyphs(font)
    glyph_set = font.getGlyphSet()
    has_outlines = key is not None
    inked = set()
    if has_outlines:
        for name in names:
            pen = InkPen(glyph_set)
            try:
                glyph_set[name].draw(pen)
            except InkFound:
                inked.add(name)
            except Exception:
                pass
    if key is not None:
        INKED_BY_TABLE[key] = (set(names), set(inked))
    return inked | bitmap_glyphs(font)


def reference(task):
    path, index = task
    try:
        font = TTFont(path, fontNumber=index, lazy=True)
        order = font.getGlyphOrder()
        number = {name: gid for gid, name in enumerate(order)}
        mapping = sorted((c, number[name]) for c, name in best_map(font).items()
                         if name in number and number[name] != 0 and c <= 0x10FFFF)
        reached = {gid for _, gid in mapping}
        characters = [(c, gid) for c, gid in mapping if not is_empty_character(c)]
        unmapped = [gid for gid in range(1, min(len(order), 65535)) if gid not in reached]
        wanted = {order[gid] for _, gid in characters} | {order[gid] for gid in unmapped}
        inked = inked_glyphs(font, wanted, path)
        return {"file": path, "face": index,
                "characters": [c for c, gid in characters if order[gid] in inked],
                "unmapped": [gid for gid in unmapped if order[gid] in inked]}
    except Exception as error:  # a face fontTools cannot read is reported, not compared
        return {"file": path, "face": index, "error": str(error)}


def faces(font_dir):
    tasks = []
    for root, _, files in os.walk(font_dir):
        for name in sorted(files):
            if not name.lower().endswith(SFNT_EXTENSIONS):
                continue
            path = os.path.join(root, name)
            try:
                count = len(TTCollection(path).fonts) if name.lower().endswith((".ttc", ".otc")) else 1
            except Exception:
                continue
            tasks.extend((path, i) for i in range(count))
    return sorted(tasks)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    dump = sys.argv[1]
    font_dir = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/fonts"
    tasks = faces(font_dir) if os.path.isdir(font_dir) else []
    # The default folder counts as the corpus only with its CJK faces installed.
    if not tasks or (len(sys.argv) <= 2 and not any("NotoSansCJK" in path for path, _ in tasks)):
        print("SKIPPED: the corpus fonts are not installed under %s (scripts/bootstrap bench)" % font_dir)
        return 77
    started = time.monotonic()
    jobs = max(1, min(len(os.sched_getaffinity(0)), int(os.environ.get("GLYPHORA_CORPUS_JOBS", "2"))))
    # The program's list is made meanwhile, in a process of its own.
    program = subprocess.Popen([dump], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    program_input = "".join("%s\t%d\n" % task for task in tasks)
    answer = []
    talker = threading.Thread(target=lambda: answer.append(program.communicate(program_input)[0]))
    talker.start()
    with multiprocessing.Pool(jobs) as pool:
        # The biggest faces first, so that no long one starts last.
        by_size = sorted(tasks, key=lambda task: (-os.path.getsize(task[0]), task))
        expected = pool.map(reference, by_size, chunksize=1)
    talker.join()
    ours_text = answer[0]
    ours = {(entry["file"], entry["face"]): entry for entry in map(json.loads, ours_text.splitlines())}
    differences = 0
    unreadable = 0
    for entry in expected:
        key = (entry["file"], entry["face"])
        if "error" in entry:
            unreadable += 1
            continue
        mine = ours.get(key)
        if mine is None or "error" in mine:
            print("%s#%d: not listed by the program (%s)" % (key[0], key[1], mine and mine.get("error")))
            differences += 1
            continue
        for kind in ("characters", "unmapped"):
            want, got = entry[kind], mine[kind]
            if want != got:
                differences += 1
                missing = sorted(set(want) - set(got))
                extra = sorted(set(got) - set(want))
                show = (lambda v: "U+%04X" % v) if kind == "characters" else str
                print("%s#%d %s: %d expected, %d listed; missing %s; extra %s%s" % (
                    key[0], key[1], kind, len(want), len(got), " ".join(map(show, missing[:12])),
                    " ".join(map(show, extra[:12])), "; same items in another order" if not missing and not extra else ""))
    print("%d faces compared (%d not readable by fontTools), %d differences, %.1f s with %d processes" % (
        len(expected) - unreadable, unreadable, differences, time.monotonic() - started, jobs))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
