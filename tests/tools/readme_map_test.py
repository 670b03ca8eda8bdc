"""The README's map of the sources stays true: every `folder/File` it names in
backticks (a header or source stem, a folder, or a test file) exists, and the
check itself fails on a page that names something that is not there."""

import os
import re
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(os.environ.get("GLYPHORA_SOURCE_DIR", Path(__file__).resolve().parents[2]))

# A code span that looks like a path: words joined by slashes, no spaces.
SPAN = re.compile(r"`([A-Za-z0-9_.+-]+(?:/[A-Za-z0-9_.+-]+)+/?)`")
# Paths the page names that are not under src/ (its top-level folders).
TOP_LEVEL = ("tests/", "bench/", "fuzz/", "tools/", "resources/", "scripts/", "src/")


def missing(readme: Path, root: Path):
    """The spans of `readme` that name nothing in `root`, with their lines."""
    found = []
    for number, line in enumerate(readme.read_text(encoding="utf-8").splitlines(), 1):
        for span in SPAN.findall(line):
            name = span.rstrip("/")
            if span.startswith(TOP_LEVEL):
                candidates = [root / name]
            else:
                base = root / "src" / name
                # A stem names its header or source; a folder names itself.
                candidates = [base, base.with_name(base.name + ".h"), base.with_name(base.name + ".cpp")]
            if not any(candidate.exists() for candidate in candidates):
                found.append((number, span))
    return found


class ReadmeMap(unittest.TestCase):
    def test_every_named_place_exists(self):
        self.assertEqual(missing(SOURCE / "README.md", SOURCE), [])

    def test_every_folder_is_on_the_map(self):
        # Each library folder under src/ (a view folder's qt/ half goes with it)
        # is named in the floor table.
        page = (SOURCE / "README.md").read_text(encoding="utf-8")
        named = set(re.findall(r"`([A-Za-z0-9_/]+)`", page))
        folders = sorted({str(path.parent.relative_to(SOURCE / "src")).removesuffix("/qt")
                          for path in (SOURCE / "src").rglob("*.h")} - {"", "."})
        self.assertEqual([folder for folder in folders if folder not in named], [])

    def test_the_check_finds_what_a_page_names_wrongly(self):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            (root / "src/library").mkdir(parents=True)
            (root / "src/library/ListKeys.h").write_text("")
            (root / "src/window/qt").mkdir(parents=True)
            (root / "tests/app").mkdir(parents=True)
            (root / "tests/app/Kept.cpp").write_text("")
            page = root / "README.md"
            page.write_text(
                "Sorts in `library/ListKeys`, views in `window/qt`, a test in `tests/app/Kept.cpp`.\n"
                "Gone: `library/TagAttacher`, `window/Router` and `tests/app/Gone.cpp`; `make test` is no path.\n"
            )
            self.assertEqual(missing(page, root), [(2, "library/TagAttacher"), (2, "window/Router"),
                                                   (2, "tests/app/Gone.cpp")])


if __name__ == "__main__":
    unittest.main()
