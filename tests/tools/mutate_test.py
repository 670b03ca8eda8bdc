"""The mutation run's choices: the mistakes it makes of a line, the lines it
leaves alone, and the same mutants again for the same seed."""

import os
import random
import sys
import tempfile
import time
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
            ("    if (auto it = map.find(k); it != map.end()) {",
             {("comparison", "    if (auto it = map.find(k); it == map.end()) {"),
              ("negated condition", "    if (auto it = map.find(k); !(it != map.end())) {")}),
            ("    if (auto* text = std::get_if<std::string>(&scalar)) {", set()),
            ("    if (const Font& font = fonts[i]) {", set()),
            ("    if (count == 0)", {("comparison", "    if (count != 0)"), ("constant", "    if (count == 1)"),
                                     ("negated condition", "    if (!(count == 0))")}),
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
            ("    char buffer[8];", {"constant"}),
        ]
        for line, allowed in cases:
            with self.subTest(line=line):
                kinds = {kind for kind, _ in mutate.mutations_of(line)}
                self.assertLessEqual(kinds, allowed)
        # Only the numbers outside the string are changed.
        self.assertNotIn('    log("a == b", 3);'.replace("a == b", "a != b"),
                         [m for _, m in mutate.mutations_of('    log("a == b", 3);')])


class LinesThatAreNotCode(unittest.TestCase):
    def test_comments_over_several_lines_blank_lines_and_continuations_get_no_mistake(self):
        text = "\n".join([
            "int f(int a) {",                      # 1
            "    /* if (a == b) a comment",        # 2
            "       return a + 1; still it",       # 3
            "       ++a; */ if (a > 2) {",         # 4: code again after the comment
            "",                                    # 5
            '    auto s = "/* not a comment";',    # 6
            "    g(a,",                            # 7
            "      a + 1);",                       # 8: the end of a call
            "    ++a;",                            # 9
            "    } else if (a < 3) {",             # 10
            '        s = "a" +',                   # 11
            "            g(a);",                   # 12: the end of a sum
            "}",
        ])
        codes = mutate.code_of_lines(text)
        lines = text.split("\n")
        kinds = {n: {kind for kind, _ in mutate.mutations_of(lines[n - 1], codes[n - 1],
                                                              codes[n - 2] if n > 1 else ";")}
                 for n in range(1, len(lines) + 1)}
        self.assertEqual(kinds[2], set())
        self.assertEqual(kinds[3], set())
        self.assertEqual(kinds[5], set())
        self.assertIn("comparison", kinds[4])
        self.assertEqual({m for _, m in mutate.mutations_of(lines[3], codes[3]) if "++a" not in m}, set())
        self.assertEqual(codes[5], "    auto s = " + " " * len('"/* not a comment"') + ";")
        self.assertNotIn("statement removed", kinds[8])
        self.assertIn("statement removed", kinds[9])
        self.assertIn("negated condition", kinds[10])
        self.assertNotIn("statement removed", kinds[12])

    def test_a_file_picked_from_never_yields_a_line_inside_a_comment(self):
        with tempfile.TemporaryDirectory() as top:
            folder = Path(top) / "src" / "thing"
            folder.mkdir(parents=True)
            (folder / "Thing.cpp").write_text(
                "/*\n" + "".join(f"    if (a == {i}) return true;\n" for i in range(30)) + "*/\n"
                + "int f(int a) {\n    if (a > 1) {\n        ++a;\n    }\n    return a;\n}\n")
            old = mutate.TOP
            mutate.TOP = Path(top)
            try:
                lines = {m.line for m in mutate.candidate_mutants("src/thing", random.Random(3), None)}
            finally:
                mutate.TOP = old
            self.assertEqual(lines, {34, 35})


class Verdicts(unittest.TestCase):
    def test_what_a_build_and_a_test_run_say(self):
        cases = [
            (False, None, "", "not built"),
            (True, 0, "100% tests passed", "survived"),
            (True, 8, "The following tests FAILED:\n  3 - storage.X.Y (Failed)", "killed"),
            (True, 8, "  3/9 Test  #3: storage.X.Y ...***Timeout 300.01 sec", "timed out"),
            (True, None, "(timed out after 120 s)", "timed out"),
        ]
        for built, code, output, expected in cases:
            with self.subTest(expected=expected, output=output):
                self.assertEqual(mutate.verdict_of(built, code, output), expected)

    def test_the_summary_says_which_kills_were_timeouts_and_counts_no_unbuilt_mutant(self):
        def mutant(n):
            return mutate.Mutant("src/storage/A.cpp", n, "comparison", "    if (a < b) {", "    if (a <= b) {")

        results = {"src/storage": [(mutant(1), "killed"), (mutant(2), "timed out"), (mutant(3), "not built"),
                                   (mutant(4), "survived")],
                   "src/lists": [(mutant(5), "killed")]}
        text = mutate.summary(42, results, ["src/detail"])
        self.assertIn("seed 42", text)
        self.assertIn("src/detail: left out, its tests do not pass unmutated", text)
        self.assertIn("engine: 2 of 3 killed (67%), 1 of them by a timeout", text)
        self.assertIn("other: 1 of 1 killed (100%)", text)
        self.assertIn("src/storage: 2 of 3 killed (67%), 1 of them by a timeout, 1 not built and replaced", text)
        for verdict, line in (("timed out", 2), ("not built", 3), ("survived", 4)):
            self.assertIn(f"    {verdict} src/storage/A.cpp:{line} (comparison)", text)
        self.assertNotIn("A.cpp:1 ", text)

    def test_a_mutant_that_does_not_build_gives_its_place_to_the_next(self):
        outcomes = {1: "killed", 2: "not built", 3: "survived", 4: "not built", 5: "killed", 6: "killed"}
        candidates = (mutate.Mutant("a.cpp", n, "constant", "", "") for n in range(1, 7))
        rows = mutate.run_mutants(candidates, 3, lambda m: outcomes[m.line])
        self.assertEqual([(m.line, v) for m, v in rows],
                         [(1, "killed"), (2, "not built"), (3, "survived"), (4, "not built"), (5, "killed")])


class RunningTests(unittest.TestCase):
    def test_a_run_that_outlasts_its_time_is_ended_with_what_it_started(self):
        with tempfile.TemporaryDirectory() as work:
            pidfile, log = Path(work) / "child", Path(work) / "log"
            code, output = mutate.run(["sh", "-c", f"sleep 300 & echo $! > {pidfile}; echo started; wait"], work,
                                      log, timeout=1)
            self.assertIsNone(code)
            self.assertIn("started", output)
            self.assertIn("(timed out after 1 s)", log.read_text())
            child = int(pidfile.read_text())
            # The orphaned sleep is killed with its shell; wait for it to be reaped.
            deadline = time.monotonic() + 30
            while Path(f"/proc/{child}").exists() and "Z" not in Path(f"/proc/{child}/stat").read_text().split()[2]:
                self.assertLess(time.monotonic(), deadline, "the test run's child outlived it")
                time.sleep(0.05)


class TheProgramsAFolderNeeds(unittest.TestCase):
    def test_helpers_a_test_runs_are_built_with_the_test_program(self):
        build = "/b/build"
        listing = {"tests": [
            {"name": "detail.Rows.Sorted", "command": ["/b/build/tests/test_detail", "--gtest_filter=Rows.Sorted"]},
            {"name": "detail.FeatureCorpus",
             "command": ["/usr/bin/python3", "/b/tree/tests/detail/corpus/check.py", "/b/build/tests/feature_dump"]},
            {"name": "detail.Disabled", "command": None},
        ]}
        self.assertEqual(mutate.programs_of(listing, build), ["tests/feature_dump", "tests/test_detail"])
        self.assertEqual(mutate.programs_of({}, build), [])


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
        self.assertEqual(mutate.test_target("src/base/dispatch"), "test_base_dispatch")
        self.assertEqual(mutate.test_target("src/lists/qt"), "test_lists_qt")
        self.assertEqual(mutate.test_regex("src/lists/qt"), r"^lists/qt\.")
        self.assertEqual(mutate.test_regex("src/lists"), r"^lists\.")


if __name__ == "__main__":
    unittest.main()
