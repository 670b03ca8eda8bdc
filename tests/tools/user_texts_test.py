"""User-visible texts speak of a Linux desktop: no English default or
translator note given to the localisation function names the other
platform, its programs or its keys. The keys stay as they are (translations
are looked up by them), so only the texts are read."""

import os
import re
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(os.environ.get("GLYPHORA_SOURCE_DIR", Path(__file__).resolve().parents[2]))

# A call of tr() or uiText(): the key, then the English default and the
# note, each one or more adjacent string literals.
LITERALS = r'((?:"(?:[^"\\\n]|\\.)*"\s*)+)'
CALL = re.compile(r'\b(?:tr|uiText)\(\s*"[^"]*"\s*,\s*' + LITERALS + r'(?:,\s*' + LITERALS + r')?')
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')

OTHER_PLATFORM = re.compile(
    r"\bMac\b|\bmacOS\b|\bOS X\b|\bFinder\b|\bDock\b|\bFont Book\b|\bSpotlight\b|\biCloud\b|"
    r"\bSystem (?:Preferences|Settings)\b|\bLaunchpad\b|\bAppleScript\b|\u2318|\bCmd\b")


# Wordings a native reader trips over, each with what to write instead: the
# English defaults only (translator notes may quote them).
PLAIN_WORDS = [
    (re.compile(r"\w\(s\)"), 'a plural hedged as "font(s)": pick the form by the count'),
    (re.compile(r"\bBackup (?:Tags?|your|the)\b"), '"backup" is the noun; the verb is "back up"'),
    (re.compile(r"\bredownload", re.IGNORECASE), '"download again"'),
    (re.compile(r"\bnon-latin\b"), '"non-Latin": Latin is a name'),
    (re.compile(r"\bPress (?:tab|return|esc)\b"), 'keys are named as on the keyboard: Tab, Enter, Esc'),
    (re.compile(r"\bE-mail\b"), '"Email"'),
]


def texts(path):
    """(line, text) of every English default and note in one source file."""
    source = path.read_text(encoding="utf-8")
    for call in CALL.finditer(source):
        line = source.count("\n", 0, call.start()) + 1
        for group in call.groups():
            if group:
                yield line, "".join(LITERAL.findall(group))


def english_defaults(path):
    """(line, text) of every English default in one source file."""
    source = path.read_text(encoding="utf-8")
    for call in CALL.finditer(source):
        yield source.count("\n", 0, call.start()) + 1, "".join(LITERAL.findall(call.group(1)))


def unplain(root):
    found = []
    for path in sorted(root.rglob("*")):
        if path.suffix in (".cpp", ".h"):
            for line, text in english_defaults(path):
                for pattern, instead in PLAIN_WORDS:
                    if pattern.search(text):
                        found.append("%s:%d: %s (%s)" % (path.relative_to(root), line, text, instead))
    return found


def offending(root):
    found = []
    for path in sorted(root.rglob("*")):
        if path.suffix in (".cpp", ".h"):
            for line, text in texts(path):
                if OTHER_PLATFORM.search(text):
                    found.append("%s:%d: %s" % (path.relative_to(root), line, text))
    return found


class UserTexts(unittest.TestCase):
    def test_the_scan_reads_the_texts_of_either_call_and_not_the_keys(self):
        with tempfile.TemporaryDirectory(prefix="user-texts-") as folder:
            sample = Path(folder) / "Sample.cpp"
            sample.write_text('tr("a.b", "Move to the macOS "\n   "Trash", "note");\n'
                              'uiText("c", "Fine", "Shown in the Finder");\ntr("showInFinder", "Show", "x");\n',
                              encoding="utf-8")
            self.assertEqual([text for _, text in texts(sample)],
                             ["Move to the macOS Trash", "note", "Fine", "Shown in the Finder", "Show", "x"])
            self.assertEqual(len(offending(Path(folder))), 2)

    def test_the_plain_words_rules_catch_what_they_name(self):
        with tempfile.TemporaryDirectory(prefix="user-texts-") as folder:
            sample = Path(folder) / "Sample.cpp"
            sample.write_text('tr("a", "%d font(s)", "n");\nuiText("b", "Backup Tags...", "x");\n'
                              'tr("c", "Glyphora will redownload them", "n");\ntr("d", "Press tab to detach.", "n");\n'
                              'tr("e", "Back Up Tags...", "a font(s) note is fine");\ntr("f", "Create Backup", "n");\n',
                              encoding="utf-8")
            self.assertEqual([line.split(":")[1] for line in unplain(Path(folder))], ["1", "2", "3", "4"])

    def test_texts_use_plain_words(self):
        self.assertEqual(unplain(SOURCE / "src"), [])

    def test_no_text_names_the_other_platform(self):
        self.assertEqual(offending(SOURCE / "src"), [])


if __name__ == "__main__":
    unittest.main()
