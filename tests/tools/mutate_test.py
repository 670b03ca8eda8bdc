"""The mutation run's choices: the mistakes it makes of a line, the lines it
leaves alone, and the same mutants again for the same seed."""

import os
import random
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(os.environ.get("GLYPHORA_SOURCE_DIR", Path(__file__).resolve().parents[2]))
sys.path.insert(0, str(SOURCE / "tools"))
import mutate  # noqa: E402


class MutationsOfALine(unittest.TestCase):
    def test_each_kind_of_mistake(self):
        cases = [
            ("    if (a == b && c < d) {",
             {("comparison", "    if (a != b && c < d) {"), ("comparison", "    if (a == b && c <= d) {"),
              ("logic", "    if (a == b || c < d) {"), ("negated condition", "    if (!(a == b && c < d)) {")}),
            ("        return true;", {("return value", "        return false;")}),
            ("    ++count;", {("statement removed", "    ;"), ("step", "    --count;")}),
            ("    limit = size - 1;",
             {("statement removed", "    ;"), ("constant", "    limit = size - 2;"),
              ("constant", "    limit = size - 0;"), ("step", "    limit = size + 1;")}),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                self.assertEqual(set(mutate.mutations_of(line)), expected)

    def test_strings_comments_templates_and_declarations_are_left_alone(self):
        cases = [
            ('    log("a == b", 3);', {"statement removed", "constant"}),
            ("    std::vector<int> keys;", set()),
            ("    const auto x = f(); // 3 < 4", set()),
            ("    std::map<std::string, int> counts;", set()),
        ]
        for line, allowed in cases:
            with self.subTest(line=line):
                kinds = {kind for kind, _ in mutate.mutations_of(line)}
                self.assertLessEqual(kinds, allowed)
        # Only the numbers outside the string are changed.
        self.assertNotIn('    log("a == b", 3);'.replace("a == b", "a != b"),
                         [m for _, m in mutate.mutations_of('    log("a == b", 3);')])


class PickingLines(unittest.TestCase):
    def test_the_same_seed_picks_the_same_mutants_and_skips_what_is_not_code(self):
        with tempfile.TemporaryDirectory() as top:
            folder = Path(top) / "src" / "thing"
            folder.mkdir(parents=True)
            (folder / "Thing.cpp").write_text(
                "// if (a == b) in a comment\n#include <x>\nnamespace n {\n"
                + "".join(f"int f{i}(int a) {{\n    if (a > {i}) {{\n        return a + 1;\n    }}\n"
                          f"    return 0;\n}}\n" for i in range(20))
                + "}\n")
            old = mutate.TOP
            mutate.TOP = Path(top)
            try:
                first = mutate.pick_mutants("src/thing", 8, random.Random(7), None)
                again = mutate.pick_mutants("src/thing", 8, random.Random(7), None)
                other = mutate.pick_mutants("src/thing", 8, random.Random(8), None)
            finally:
                mutate.TOP = old
            self.assertEqual(first, again)
            self.assertNotEqual(first, other)
            self.assertEqual(len(first), 8)
            for mutant in first:
                self.assertNotEqual(mutant.before, mutant.after)
                self.assertFalse(mutant.before.lstrip().startswith(("//", "#", "namespace", "}")))

    def test_folders_map_to_their_test_programs(self):
        self.assertEqual(mutate.test_target("src/storage"), "test_storage")
        self.assertEqual(mutate.test_target("src/platform/base/dispatch"), "test_platform_base_dispatch")
        self.assertEqual(mutate.test_target("src/lists/qt"), "test_lists_qt")
        self.assertEqual(mutate.test_regex("src/lists/qt"), r"^lists/qt\.")
        self.assertEqual(mutate.test_regex("src/lists"), r"^lists\.")


if __name__ == "__main__":
    unittest.main()
