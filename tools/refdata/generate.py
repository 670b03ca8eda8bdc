#!/usr/bin/python3
"""Builds Glyphora's eight reference data files from the Unicode, ISO and
OpenType data that Debian ships, and writes them as OUTPUT/NAME.bin.

Sources (all local, nothing is downloaded):
  - the Unicode Character Database of the unicode-data package
    (UnicodeData.txt, NameAliases.txt, Jamo.txt, Blocks.txt, Scripts.txt,
    ScriptExtensions.txt, PropertyValueAliases.txt and the collation table
    allkeys.txt);
  - the iso-codes JSON tables (ISO 15924 scripts, ISO 639 languages, ISO 3166
    countries for the names of regional language systems);
  - HarfBuzz's mapping between ISO and OpenType tags, through libharfbuzz;
  - Python's table of HTML named character references.

Each file is one value in the program's little-endian codec (integers least
significant byte first, strings as a length byte and that many UTF-8 bytes,
arrays with a counted prefix, dictionaries as key-value pairs up to the end),
compressed as one zstd stream with its size and a checksum, fed in 64 KiB
chunks at a fixed level. The output depends only on the inputs and the
library versions: every table is written in a fixed order and nothing records
a time or a path.
"""

import argparse
import ctypes
import html.entities
import json
import os
import re
import struct
import sys
from collections import defaultdict
from pathlib import Path

COMPRESSION_LEVEL = 12
CHUNK_SIZE = 65536

FILE_NAMES = ("entities", "chars", "scripts", "langsys", "charscripts", "blocks", "collation", "langs")


# ---- the codec --------------------------------------------------------------

class FormatLimit(ValueError):
    """A value the file format cannot hold; never written truncated."""


def u8(value):
    return struct.pack("<B", value)


def u16(value):
    return struct.pack("<H", value)


def u32(value):
    return struct.pack("<I", value)


def i8(value):
    return struct.pack("<b", value)


def string(text):
    data = text.encode("utf-8")
    if len(data) > 255:
        raise FormatLimit(f"text longer than 255 UTF-8 bytes: {text[:40]!r}...")
    return u8(len(data)) + data


def counted(items, count_width, element):
    limit = (1 << (8 * count_width)) - 1
    if len(items) > limit:
        raise FormatLimit(f"{len(items)} elements do not fit a {8 * count_width}-bit count")
    head = u8(len(items)) if count_width == 1 else u16(len(items))
    return head + b"".join(element(item) for item in items)


def dictionary(mapping, key, value):
    # The format leaves the order free; sorted keys make the file reproducible.
    return b"".join(key(k) + value(mapping[k]) for k in sorted(mapping))


def block(first, last, name):
    if first > last:
        raise FormatLimit(f"range {first:04X}..{last:04X} ends before it starts")
    return u32(first) + u32(last) + string(name)


def tag_record(tag, name, iso):
    # An absent code is the empty string, so a present one must not be empty.
    if iso == "":
        raise FormatLimit(f"{tag!r} has an empty code")
    return string(tag) + string(name) + string(iso or "")


# ---- zstd through libzstd -----------------------------------------------------

class _InBuffer(ctypes.Structure):
    _fields_ = [("src", ctypes.c_void_p), ("size", ctypes.c_size_t), ("pos", ctypes.c_size_t)]


class _OutBuffer(ctypes.Structure):
    _fields_ = [("dst", ctypes.c_void_p), ("size", ctypes.c_size_t), ("pos", ctypes.c_size_t)]


def _zstd():
    lib = ctypes.CDLL("libzstd.so.1")
    lib.ZSTD_createCCtx.restype = ctypes.c_void_p
    lib.ZSTD_freeCCtx.argtypes = [ctypes.c_void_p]
    lib.ZSTD_CCtx_setParameter.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    lib.ZSTD_CCtx_setParameter.restype = ctypes.c_size_t
    lib.ZSTD_CCtx_setPledgedSrcSize.argtypes = [ctypes.c_void_p, ctypes.c_ulonglong]
    lib.ZSTD_CCtx_setPledgedSrcSize.restype = ctypes.c_size_t
    lib.ZSTD_compressStream2.argtypes = [ctypes.c_void_p, ctypes.POINTER(_OutBuffer),
                                         ctypes.POINTER(_InBuffer), ctypes.c_int]
    lib.ZSTD_compressStream2.restype = ctypes.c_size_t
    lib.ZSTD_isError.argtypes = [ctypes.c_size_t]
    lib.ZSTD_isError.restype = ctypes.c_uint
    lib.ZSTD_getErrorName.argtypes = [ctypes.c_size_t]
    lib.ZSTD_getErrorName.restype = ctypes.c_char_p
    return lib


ZSTD_C_COMPRESSION_LEVEL = 100
ZSTD_C_CHECKSUM_FLAG = 201
ZSTD_E_CONTINUE = 0
ZSTD_E_END = 2


def compress(data):
    """One zstd stream that records its content size and checksum: the input
    fed in chunks of CHUNK_SIZE bytes, then the end of the stream; the same
    steps as the program's own compressor."""
    lib = _zstd()
    cctx = lib.ZSTD_createCCtx()
    if not cctx:
        raise MemoryError("zstd: no compression context")
    try:
        def check(code):
            if lib.ZSTD_isError(code):
                raise RuntimeError("zstd: " + lib.ZSTD_getErrorName(code).decode())
            return code

        check(lib.ZSTD_CCtx_setParameter(cctx, ZSTD_C_COMPRESSION_LEVEL, COMPRESSION_LEVEL))
        check(lib.ZSTD_CCtx_setParameter(cctx, ZSTD_C_CHECKSUM_FLAG, 1))
        check(lib.ZSTD_CCtx_setPledgedSrcSize(cctx, len(data)))
        page = ctypes.create_string_buffer(CHUNK_SIZE)
        result = bytearray()

        def run(chunk, end_op):
            source = ctypes.create_string_buffer(chunk, len(chunk)) if chunk else None
            inbuf = _InBuffer(ctypes.cast(source, ctypes.c_void_p) if source else None, len(chunk), 0)
            while True:
                outbuf = _OutBuffer(ctypes.cast(page, ctypes.c_void_p), CHUNK_SIZE, 0)
                left = check(lib.ZSTD_compressStream2(cctx, ctypes.byref(outbuf), ctypes.byref(inbuf), end_op))
                result.extend(page.raw[:outbuf.pos])
                if end_op == ZSTD_E_END:
                    if left == 0:
                        return
                elif inbuf.pos == inbuf.size:
                    return

        for start in range(0, len(data), CHUNK_SIZE):
            run(bytes(data[start:start + CHUNK_SIZE]), ZSTD_E_CONTINUE)
        run(b"", ZSTD_E_END)
        return bytes(result)
    finally:
        lib.ZSTD_freeCCtx(cctx)


# ---- HarfBuzz's tag mapping ------------------------------------------------------

class HarfBuzz:
    def __init__(self):
        lib = ctypes.CDLL("libharfbuzz.so.0")
        lib.hb_language_from_string.restype = ctypes.c_void_p
        lib.hb_language_from_string.argtypes = [ctypes.c_char_p, ctypes.c_int]
        lib.hb_language_to_string.restype = ctypes.c_char_p
        lib.hb_language_to_string.argtypes = [ctypes.c_void_p]
        lib.hb_ot_tag_to_language.restype = ctypes.c_void_p
        lib.hb_ot_tag_to_language.argtypes = [ctypes.c_uint32]
        lib.hb_script_from_iso15924_tag.restype = ctypes.c_uint32
        lib.hb_script_from_iso15924_tag.argtypes = [ctypes.c_uint32]
        lib.hb_ot_tags_from_script_and_language.restype = None
        lib.hb_ot_tags_from_script_and_language.argtypes = [
            ctypes.c_uint32, ctypes.c_void_p,
            ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint32),
            ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint32)]
        self.lib = lib

    @staticmethod
    def _code(text):
        return int.from_bytes(text.encode("ascii"), "big")

    @staticmethod
    def _text(code):
        return code.to_bytes(4, "big").decode("latin-1")

    def _tags(self, script, language):
        capacity = 16
        script_count, language_count = ctypes.c_uint(capacity), ctypes.c_uint(capacity)
        scripts, languages = (ctypes.c_uint32 * capacity)(), (ctypes.c_uint32 * capacity)()
        lang = self.lib.hb_language_from_string(language.encode("ascii"), -1) if language else None
        self.lib.hb_ot_tags_from_script_and_language(script, lang, ctypes.byref(script_count), scripts,
                                                     ctypes.byref(language_count), languages)
        return ([self._text(scripts[i]) for i in range(script_count.value)],
                [self._text(languages[i]) for i in range(language_count.value)])

    def script(self, iso):
        """HarfBuzz's own ISO 15924 code for a code (aliases such as Latf
        resolve to Latn) and the OpenType script tags it uses for it."""
        script = self.lib.hb_script_from_iso15924_tag(self._code(iso))
        return self._text(script), self._tags(script, None)[0]

    def language_tags(self, bcp47):
        return self._tags(0, bcp47)[1]

    def language_of_tag(self, tag):
        """The BCP 47 tag of a registered OpenType language system tag; none
        for a tag that HarfBuzz only made up from an ISO 639-3 code."""
        value = self.lib.hb_language_to_string(self.lib.hb_ot_tag_to_language(self._code(tag)))
        if value is None:
            return None
        text = value.decode("ascii")
        return None if "x-hbot" in text else text


# ---- the sources -------------------------------------------------------------------

def data_lines(path):
    """The fields of every data line of a UCD file, comments stripped."""
    with open(path, encoding="utf-8") as source:
        for line in source:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def code_range(text):
    first, _, last = text.partition("..")
    return int(first, 16), int(last or first, 16)


def unicode_data(ucd):
    """(code point, name, general category, simple lowercase) for every line."""
    with open(ucd / "UnicodeData.txt", encoding="utf-8") as source:
        for line in source:
            fields = line.rstrip("\n").split(";")
            yield int(fields[0], 16), fields[1], fields[2], fields[13]


def load_json(path, key):
    with open(path, encoding="utf-8") as source:
        return json.load(source)[key]


# ---- the eight tables ----------------------------------------------------------------

def html_entities():
    """Code point → entity name. Only entities of one code point; of several
    names for one character the one written in lower case, then the shortest,
    then the first in alphabetical order ("eacute", "lt", "rarr")."""
    names = defaultdict(set)
    for name, text in html.entities.html5.items():
        if len(text) == 1:
            names[ord(text)].add(name.rstrip(";"))
    chosen = {cp: min(candidates, key=lambda n: (n != n.lower(), len(n), n))
              for cp, candidates in names.items()}
    return dictionary(chosen, u32, string)


# Ranges of UnicodeData.txt whose members are named by a prefix and their
# code point in hexadecimal (the rule NR2 of the Unicode standard).
NAMED_RANGE_PREFIXES = {
    "CJK Ideograph": "CJK UNIFIED IDEOGRAPH-",
    "Tangut Ideograph": "TANGUT IDEOGRAPH-",
}


def hangul_syllable_names(ucd):
    """The 11,172 precomposed Hangul syllables, named from the short names of
    their jamo (the rule NR1 of the Unicode standard)."""
    short = {}
    for fields in data_lines(ucd / "Jamo.txt"):
        short[int(fields[0], 16)] = fields[1]
    leads = [short[0x1100 + i] for i in range(19)]
    vowels = [short[0x1161 + i] for i in range(21)]
    tails = [""] + [short[0x11A8 + i] for i in range(27)]
    names = {}
    for index in range(19 * 21 * 28):
        lead, rest = divmod(index, 21 * 28)
        vowel, tail = divmod(rest, 28)
        names[0xAC00 + index] = "HANGUL SYLLABLE " + leads[lead] + vowels[vowel] + tails[tail]
    return names


def character_names(ucd):
    """The named ranges, then code point → name. Names are those of
    UnicodeData.txt in its capitals (the program capitalises them for
    display); control characters take their control alias. Only families
    named by a prefix and the code point become ranges; Hangul syllables are
    written out one by one, and private use and surrogates stay unnamed."""
    aliases = {}
    for cp, alias, kind in ((int(f[0], 16), f[1], f[2]) for f in data_lines(ucd / "NameAliases.txt")):
        if kind == "control" and cp not in aliases:
            aliases[cp] = alias
    names, ranges, open_range = {}, [], None
    for cp, name, _, _ in unicode_data(ucd):
        if name.startswith("<") and name.endswith(", First>"):
            open_range = (cp, name[1:-len(", First>")])
        elif name.startswith("<") and name.endswith(", Last>"):
            first, label = open_range
            open_range = None
            if label == "Hangul Syllable":
                names.update(hangul_syllable_names(ucd))
            for family, prefix in NAMED_RANGE_PREFIXES.items():
                if label.startswith(family):
                    ranges.append((first, cp, prefix))
                    break
        elif name == "<control>":
            if cp in aliases:
                names[cp] = aliases[cp]
        else:
            names[cp] = name
    ranges.sort()
    return counted(ranges, 2, lambda r: block(*r)) + dictionary(names, u32, string)


def script_codes(ucd):
    """Long Unicode script names ("Latin") → ISO 15924 codes ("Latn")."""
    codes = {}
    for fields in data_lines(ucd / "PropertyValueAliases.txt"):
        if fields[0] == "sc":
            codes[fields[2]] = fields[1]
            for extra in fields[3:]:
                codes[extra] = fields[1]
    return codes


# Characters used by every script, or taking the script of the character they
# follow, get no entry: punctuation and symbols then fall into the character
# groups of their kind instead of a group named Common or Inherited.
SHARED_SCRIPTS = {"Zyyy", "Zinh"}


def character_scripts(ucd):
    """Code point → its scripts: the Script_Extensions value where the file
    gives one, otherwise the Script value; shared scripts left out."""
    codes = script_codes(ucd)
    scripts = {}
    for fields in data_lines(ucd / "Scripts.txt"):
        first, last = code_range(fields[0])
        code = codes[fields[1]]
        if code in SHARED_SCRIPTS:
            continue
        for cp in range(first, last + 1):
            scripts[cp] = (code,)
    for fields in data_lines(ucd / "ScriptExtensions.txt"):
        first, last = code_range(fields[0])
        values = tuple(v for v in fields[1].split() if v not in SHARED_SCRIPTS)
        for cp in range(first, last + 1):
            if values:
                scripts[cp] = values
            else:
                scripts.pop(cp, None)
    return scripts


def script_tags(ucd, iso_codes, harfbuzz):
    """The OpenType script tags of every script that Unicode encodes, plus the
    mathematical script and the default, with their ISO 15924 codes."""
    iso_names = {e["alpha_4"]: e["name"] for e in load_json(iso_codes / "iso_15924.json", "15924")}
    # Scripts newer than the iso-codes tables take Unicode's own name.
    unicode_names = {}
    for name, code in script_codes(ucd).items():
        unicode_names.setdefault(code, name.replace("_", " "))
    encoded = set(unicode_names) - SHARED_SCRIPTS - {"Zzzz"}
    encoded.add("Zmth")
    records = {}
    for iso in sorted(encoded):
        canonical, tags = harfbuzz.script(iso)
        if canonical != iso:
            continue
        for tag in tags:
            # HarfBuzz also answers a third generation of Indic tags ("dev3")
            # that no font uses yet and the registry does not list.
            if tag.endswith("3"):
                continue
            name = iso_names.get(iso) or unicode_names[iso]
            name += " v.2" if tag.endswith("2") else ""
            # Two scripts sharing one tag ("kana" for Hiragana and Katakana):
            # keep the one whose code is the tag itself, else the first.
            if tag not in records or tag == iso.lower():
                records[tag] = (tag, name, iso)
    rows = [("DFLT", "Default", None)] + [records[tag] for tag in sorted(records)]
    return counted(rows, 1, lambda r: tag_record(*r))


def language_names(iso_codes):
    """ISO 639 code → English name, from parts 3, 2 and 5, earlier parts first."""
    names = {}
    for entry in load_json(iso_codes / "iso_639-3.json", "639-3"):
        for key in ("alpha_2", "alpha_3"):
            if key in entry:
                names.setdefault(entry[key], entry["name"])
    for entry in load_json(iso_codes / "iso_639-2.json", "639-2"):
        for key in ("alpha_2", "alpha_3", "bibliographic"):
            if key in entry:
                names.setdefault(entry[key], entry["name"])
    for entry in load_json(iso_codes / "iso_639-5.json", "639-5"):
        names.setdefault(entry["alpha_3"], entry["name"])
    return names


def language_system_tags(iso_codes, harfbuzz):
    """The OpenType language system tags that HarfBuzz knows from the
    registry, reached from every ISO 639-3 language, each with its BCP 47 tag
    and a name; tags HarfBuzz merely derives from a code are left out."""
    names = language_names(iso_codes)
    script_names = {e["alpha_4"].lower(): e["name"] for e in load_json(iso_codes / "iso_15924.json", "15924")}
    region_names = {e["alpha_2"].lower(): e["name"] for e in load_json(iso_codes / "iso_3166-1.json", "3166-1")}
    tags = set()
    for entry in load_json(iso_codes / "iso_639-3.json", "639-3"):
        tags.update(harfbuzz.language_tags(entry.get("alpha_2", entry["alpha_3"])))
    rows = []
    for tag in sorted(tags):
        bcp47 = harfbuzz.language_of_tag(tag)
        if bcp47 is None:
            continue
        primary, *subtags = bcp47.split("-")
        name = names.get(primary)
        if name is None:
            continue
        details = [script_names.get(s) or region_names.get(s) or s for s in subtags]
        rows.append([tag, name + (" (" + ", ".join(details) + ")" if details else ""), bcp47])
    # Tags that still share a name ("Malayalam" for the traditional and the
    # reformed orthography) are told apart by the tag itself.
    seen = defaultdict(int)
    for row in rows:
        seen[row[1]] += 1
    for row in rows:
        if seen[row[1]] > 1:
            row[1] += " (" + row[0].strip() + ")"
    return counted(rows, 2, lambda r: tag_record(*r))


def char_scripts_file(ucd):
    return dictionary(character_scripts(ucd), u32, lambda codes: counted(list(codes), 1, string))


def blocks(ucd):
    rows = []
    for fields in data_lines(ucd / "Blocks.txt"):
        first, last = code_range(fields[0])
        rows.append((first, last, fields[1]))
    return counted(rows, 2, lambda r: block(*r))


COLLATION_ELEMENT = re.compile(r"\[[.*]([0-9A-F]{4,5})\.([0-9A-F]{4})\.([0-9A-F]{4})\]")


def collation(ucd):
    """Code point → (anchor, suborder) from the Default Unicode Collation
    Element Table. Characters with the same primary weights and the same case
    share an anchor: the one of them with the lowest secondary and tertiary
    weights ("e" for "é", "E" for "É", "1" for "¹"). A character that belongs
    to a script only anchors to a character of the same scripts, so that an
    Arabic-Indic digit stays Arabic. The suborder is the character's rank
    among those sharing its anchor (the anchor itself is 0 and has no entry),
    at most 127."""
    uppercase = set()
    for cp, _, category, lowercase in unicode_data(ucd):
        if category in ("Lu", "Lt") or lowercase:
            uppercase.add(cp)
    scripts = character_scripts(ucd)
    groups = defaultdict(list)
    with open(ucd / "allkeys.txt", encoding="utf-8") as source:
        for line in source:
            if not line.strip() or line[0] in "#@":
                continue
            key, _, elements = line.split("#", 1)[0].partition(";")
            points = key.split()
            if len(points) != 1:
                continue  # contractions: more than one character
            weights = [tuple(int(w, 16) for w in e) for e in COLLATION_ELEMENT.findall(elements)]
            primaries = tuple(w[0] for w in weights if w[0])
            if not primaries:
                continue  # ignorable characters sort nowhere in particular
            cp = int(points[0], 16)
            rank = (tuple(w[1] for w in weights), tuple(w[2] for w in weights), cp)
            groups[(primaries, cp in uppercase)].append(rank)
    entries = {}
    for members in groups.values():
        members.sort()
        suborders = defaultdict(int)
        for _, _, cp in members:
            own = scripts.get(cp, ())
            anchor = next(m for _, _, m in members if not own or scripts.get(m, ()) == own)
            if anchor != cp:
                suborders[anchor] += 1
                entries[cp] = (anchor, min(suborders[anchor], 127))
    return dictionary(entries, u32, lambda e: u32(e[0]) + i8(e[1]))


def languages(iso_codes):
    return dictionary(language_names(iso_codes), string, string)


# ---- output ----------------------------------------------------------------------

def payloads(ucd, iso_codes):
    harfbuzz = HarfBuzz()
    return {
        "entities": html_entities(),
        "chars": character_names(ucd),
        "scripts": script_tags(ucd, iso_codes, harfbuzz),
        "langsys": language_system_tags(iso_codes, harfbuzz),
        "charscripts": char_scripts_file(ucd),
        "blocks": blocks(ucd),
        "collation": collation(ucd),
        "langs": languages(iso_codes),
    }


def write(output, name, data):
    target = output / (name + ".bin")
    # The build runs the generator: a file that already holds these bytes
    # is left as it is.
    if target.is_file() and target.read_bytes() == data:
        return
    temporary = output / ("." + name + ".bin.tmp")
    temporary.write_bytes(data)
    os.replace(temporary, target)


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--output", required=True, type=Path, help="folder for the NAME.bin files")
    parser.add_argument("--unicode", default=Path("/usr/share/unicode"), type=Path,
                        help="the Unicode Character Database (default: %(default)s)")
    parser.add_argument("--iso-codes", default=Path("/usr/share/iso-codes/json"), type=Path,
                        help="the iso-codes JSON tables (default: %(default)s)")
    parser.add_argument("--payload", action="store_true",
                        help="write the packed bytes without compressing them (for inspection)")
    options = parser.parse_args(arguments)
    options.output.mkdir(parents=True, exist_ok=True)
    for name, data in payloads(options.unicode, options.iso_codes).items():
        write(options.output, name, data if options.payload else compress(data))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
