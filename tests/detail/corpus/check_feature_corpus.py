#!/usr/bin/python3
"""Compares what the Features tab lists for every sfnt face under a font
folder (/usr/share/fonts by default) with what fontTools reads from the same
faces: the script and language systems of GSUB, then GPOS, and per language
system the feature tags, of which the tab lists exactly those its grouping
rules keep.

Usage: check_feature_corpus.py DUMP_PROGRAM [FONT_FOLDER]
DUMP_PROGRAM is feature_corpus_dump (FeatureCorpusDump.cpp). Prints the
differences by file and exits 1 when there are any; exits 77 (skipped) when
the folder holds no sfnt face. The faces are read in two processes on each
side, which keeps the whole corpus to well under a minute on two cores.
"""

import json
import os
import struct
import subprocess
import sys
from multiprocessing import Pool

SKIPPED = 77
SFNT_MAGICS = {b"\x00\x01\x00\x00", b"OTTO", b"true", b"ttcf"}
WORKERS = 2


def sfnt_faces(folder):
    """(path, face index) of every sfnt face under the folder, sorted by path."""
    faces = []
    for root, _dirs, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            if os.path.islink(path):
                continue
            try:
                with open(path, "rb") as handle:
                    head = handle.read(12)
            except OSError:
                continue
            if head[:4] not in SFNT_MAGICS:
                continue
            count = struct.unpack(">I", head[8:12])[0] if head[:4] == b"ttcf" else 1
            faces.extend((path, index) for index in range(count))
    return sorted(faces)


def layout_scripts(font, tag):
    """[(script tag, [(langSys tag, [feature tags])])] of one table, or []."""
    if tag not in font:
        return []
    table = font[tag].table
    if table.ScriptList is None:
        return []
    records = table.FeatureList.FeatureRecord if table.FeatureList is not None else []

    def tags_of(lang_sys):
        return [records[index].FeatureTag for index in lang_sys.FeatureIndex if index < len(records)]

    scripts = []
    for script_record in table.ScriptList.ScriptRecord:
        script = script_record.Script
        lang_systems = []
        if script.DefaultLangSys is not None:
            lang_systems.append(("DFLT", tags_of(script.DefaultLangSys)))
        for lang_record in script.LangSysRecord:
            lang_systems.append((lang_record.LangSysTag, tags_of(lang_record.LangSys)))
        scripts.append((script_record.ScriptTag, lang_systems))
    return scripts


def reference(face):
    from fontTools.ttLib import TTFont

    path, index = face
    try:
        font = TTFont(path, fontNumber=index, lazy=True)
        return {"file": path, "face": index, "gsub": layout_scripts(font, "GSUB"),
                "gpos": layout_scripts(font, "GPOS")}
    except Exception as error:  # the reference cannot read it: nothing to compare
        return {"file": path, "face": index, "error": str(error)}


def resolve(scripts, query):
    """The feature tags of a language system, without fallback, or []."""
    script_tag, lang_tag = query
    for tag, lang_systems in scripts:
        if tag == script_tag:
            for lang, features in lang_systems:
                if lang == lang_tag:
                    return features
            return []
    return []


def queries_of(ref):
    queries = []
    for scripts in (ref["gsub"], ref["gpos"]):
        for tag, lang_systems in scripts:
            for lang, _features in lang_systems:
                if [tag, lang] not in queries:
                    queries.append([tag, lang])
    return queries


def numbered(tag):
    """cvNN (1 to 99) or ssNN (1 to 20), the number with an optional sign."""
    for prefix, last in (("cv", 99), ("ss", 20)):
        if tag.startswith(prefix):
            rest = tag[len(prefix):]
            digits = rest[1:] if rest[:1] in ("+", "-") else rest
            if digits and digits.isascii() and digits.isdigit() and 1 <= int(rest) <= last:
                return True
    return False


def left_out(gsub_tags, gpos_tags, vocabulary):
    """The tags of one language system that the grouping rules do not list."""
    catalogue, misc = vocabulary["catalogue"], vocabulary["misc"]
    registered, automatic = vocabulary["registered"], vocabulary["automatic"]

    def custom(tag):
        return len(tag) == 4 and tag not in registered and not numbered(tag) and len(tag.split()) == 1

    out = set()
    for tag in gsub_tags:
        if not (tag in catalogue or tag in misc or custom(tag)):
            out.add(tag)
    for tag in gpos_tags - gsub_tags:
        if tag not in catalogue or tag in automatic:
            out.add(tag)
    return out


def compare(ref, ours, vocabulary):
    """Difference lines of one face."""
    if "error" in ours:
        return ["the program could not read the face: " + ours["error"]]
    lines = []
    expected_queries = queries_of(ref)
    if ours["queries"] != expected_queries:
        lines.append("script queries %s, fontTools reads %s" % (ours["queries"], expected_queries))
    for query in expected_queries:
        key = query[0] + "/" + query[1]
        gsub_tags = set(resolve(ref["gsub"], query))
        gpos_tags = set(resolve(ref["gpos"], query))
        all_tags = gsub_tags | gpos_tags
        listed = ours["listed"].get(key, [])
        if len(listed) != len(set(listed)):
            lines.append("%s: a feature is listed twice: %s" % (key, sorted(listed)))
        out = left_out(gsub_tags, gpos_tags, vocabulary)
        if set(listed) | out != all_tags or set(listed) & out:
            lines.append("%s: listed %s plus left out %s, fontTools reads %s"
                         % (key, sorted(listed), sorted(out), sorted(all_tags)))
    return lines


def run_dump(program, faces):
    """The dump program's vocabulary and its answer per face, in two processes."""
    chunks = [faces[i::WORKERS] for i in range(WORKERS)]
    processes = [subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
                 for _ in chunks]
    outputs = [process.communicate("".join("%s\t%d\n" % face for face in chunk))[0]
               for process, chunk in zip(processes, chunks)]
    vocabulary, answers = None, {}
    for process, output in zip(processes, outputs):
        if process.returncode != 0:
            raise SystemExit("%s failed with %d" % (program, process.returncode))
        lines = output.splitlines()
        vocabulary = {key: set(value) for key, value in json.loads(lines[0]).items()}
        for line in lines[1:]:
            answer = json.loads(line)
            answers[(answer["file"], answer["face"])] = answer
    return vocabulary, answers


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    folder = argv[2] if len(argv) > 2 else "/usr/share/fonts"
    faces = sfnt_faces(folder) if os.path.isdir(folder) else []
    if not faces:
        print("SKIPPED: no sfnt fonts under %s (install them with scripts/bootstrap bench)" % folder)
        return SKIPPED
    vocabulary, answers = run_dump(argv[1], faces)
    with Pool(WORKERS) as pool:
        references = pool.map(reference, faces, chunksize=8)
    differences, unread = {}, 0
    for ref in references:
        if "error" in ref:
            unread += 1
            continue
        lines = compare(ref, answers[(ref["file"], ref["face"])], vocabulary)
        if lines:
            differences.setdefault(ref["file"], []).extend("face %d: %s" % (ref["face"], line) for line in lines)
    for path in sorted(differences):
        print(path)
        for line in differences[path]:
            print("  " + line)
    print("%d faces compared, %d not readable by fontTools, %d files differ"
          % (len(faces) - unread, unread, len(differences)))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
