"""The link-line check on small made-up trees: it passes a tree whose link
lines name exactly what each folder includes, and fails, naming the file,
the include and the folder, on each way a link line can lie."""

import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(os.environ.get("GLYPHORA_SOURCE_DIR", Path(__file__).resolve().parents[2]))
CHECKER = SOURCE / "tools" / "linklines" / "check_link_lines.py"

sys.dont_write_bytecode = True
sys.path.insert(0, str(CHECKER.parent))
import check_link_lines  # noqa: E402

# A tree that passes: a base layer, foundation over it, a facility layer,
# storage over all three (across lines, with comments), a program on top.
CMAKE = """\
glyphora_library(base_paths DIR base/paths DEPS Threads::Threads)
glyphora_library(foundation DEPS glyphora_base_paths nlohmann_json::nlohmann_json)
glyphora_library(platform_fonts DIR platform/facilities/fonts DEPS glyphora_foundation PkgConfig::FREETYPE)
# storage: the "#" in this comment and the one below are not arguments.
glyphora_library(storage DEPS glyphora_foundation  # glyphora_base_paths
  glyphora_platform_fonts
  SQLite::SQLite3)
add_executable(glyphora main.cpp)
target_link_libraries(glyphora PRIVATE glyphora_storage)
"""
FILES = {
    "base/paths/Paths.h": "#pragma once\n#include <filesystem>\n",
    "base/paths/Paths.cpp": '#include "base/paths/Paths.h"\n',
    "foundation/Log.h": "#pragma once\n#include <string>\n",
    "foundation/Log.cpp": '#include "foundation/Log.h"\n#include "base/paths/Paths.h"\n',
    "platform/facilities/fonts/FontFace.h": '#pragma once\n#include "foundation/Log.h"\n',
    "platform/facilities/fonts/FontFace.cpp": '#include "platform/facilities/fonts/FontFace.h"\n#include <ft2build.h>\n',
    "storage/Database.h": '#pragma once\n#include "foundation/Log.h"\n',
    "storage/Database.cpp": ('#include "storage/Database.h"\n'
                             '  #  include "platform/facilities/fonts/FontFace.h"\n#include <sqlite3.h>\n'
                             '// #include "base/paths/Paths.h" is a comment, not an include\n'),
    "main.cpp": '#include "storage/Database.h"\n',
}


class LinkLineCheck(unittest.TestCase):
    def setUp(self):
        self.make_tree()

    def make_tree(self):
        scratch = tempfile.TemporaryDirectory(prefix="linklines-")
        self.addCleanup(scratch.cleanup)
        self.root = Path(scratch.name)
        self.write("CMakeLists.txt", CMAKE)
        for name, text in FILES.items():
            self.write(name, text)

    def write(self, name, text):
        path = self.root / "src" / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)

    def edit(self, name, old, new):
        path = self.root / "src" / name
        text = path.read_text()
        self.assertIn(old, text)
        path.write_text(text.replace(old, new))

    def run_checker(self):
        return subprocess.run([sys.executable, str(CHECKER), str(self.root)], capture_output=True, text=True)

    def test_a_truthful_tree_passes(self):
        self.assertEqual(check_link_lines.check(self.root), [])
        result = self.run_checker()
        self.assertEqual((result.returncode, result.stdout), (0, ""))

    def test_an_undeclared_include_fails_naming_file_include_and_folder(self):
        self.edit("storage/Database.cpp", "#include <sqlite3.h>", '#include <sqlite3.h>\n#include "base/paths/Paths.h"')
        result = self.run_checker()
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.splitlines(), [
            'src/storage/Database.cpp: includes "base/paths/Paths.h" of src/base/paths, '
            "but glyphora_storage (src/storage) does not link glyphora_base_paths"])

    def test_an_undeclared_include_in_a_header_or_the_program_fails(self):
        cases = [
            ("storage/Database.h", "src/storage/Database.h", "glyphora_storage (src/storage)"),
            ("main.cpp", "src/main.cpp", "glyphora (src)"),
        ]
        for name, shown, target in cases:
            with self.subTest(name):
                self.make_tree()
                self.write(name, (self.root / "src" / name).read_text() + '#include "base/paths/Paths.h"\n')
                faults = check_link_lines.check(self.root)
                self.assertEqual(len(faults), 1, faults)
                self.assertTrue(faults[0].startswith(f'{shown}: includes "base/paths/Paths.h"'), faults)
                self.assertIn(f"but {target} does not link glyphora_base_paths", faults[0])

    def test_a_declared_dependency_that_nothing_includes_fails(self):
        self.edit("CMakeLists.txt", "SQLite::SQLite3)", "glyphora_base_paths SQLite::SQLite3)")
        self.assertEqual(check_link_lines.check(self.root), [
            "glyphora_storage (src/storage) links glyphora_base_paths, "
            "but no file in src/storage includes anything of src/base/paths"])
        self.assertEqual(self.run_checker().returncode, 1)

    def test_a_dependency_added_by_target_link_libraries_counts(self):
        self.edit("CMakeLists.txt", "PRIVATE glyphora_storage)", "PRIVATE glyphora_storage glyphora_foundation)")
        self.assertEqual(check_link_lines.check(self.root), [
            "glyphora (src) links glyphora_foundation, but no file in src includes anything of src/foundation"])

    def test_a_nested_folder_belongs_to_its_own_library(self):
        # ui/qt is a library of its own: ui including it must link it, and
        # an include of ui/qt is not an include of ui.
        self.edit("CMakeLists.txt", "add_executable", "glyphora_library(ui DEPS glyphora_foundation)\n"
                  "glyphora_library(ui_qt DIR ui/qt DEPS glyphora_ui Qt6::Widgets)\nadd_executable")
        self.write("ui/Palette.h", '#pragma once\n#include "foundation/Log.h"\n')
        self.write("ui/Palette.cpp", '#include "ui/Palette.h"\n')
        self.write("ui/qt/View.cpp", '#include "ui/Palette.h"\n#include <QWidget>\n')
        self.assertEqual(check_link_lines.check(self.root), [])
        self.write("ui/Palette.cpp", '#include "ui/Palette.h"\n#include "ui/qt/View.h"\n')
        self.assertEqual(check_link_lines.check(self.root), [
            'src/ui/Palette.cpp: includes "ui/qt/View.h" of src/ui/qt, '
            "but glyphora_ui (src/ui) does not link glyphora_ui_qt"])

    def test_qt_in_an_engine_folder_fails(self):
        cases = [
            ("include", lambda: self.write("storage/Database.cpp", FILES["storage/Database.cpp"] + "#include <QString>\n"),
             "src/storage/Database.cpp: includes <QString>, but src/storage is free of Qt"),
            ("link", lambda: self.edit("CMakeLists.txt", "SQLite::SQLite3)", "SQLite::SQLite3 Qt6::Core)"),
             "glyphora_storage (src/storage) links Qt6::Core, but src/storage is free of Qt"),
            # An engine folder has no Qt half either.
            ("qt half", lambda: (
                self.edit("CMakeLists.txt", "add_executable",
                          "glyphora_library(storage_qt DIR storage/qt DEPS glyphora_storage)\nadd_executable"),
                self.write("storage/qt/View.cpp", '#include "storage/Database.h"\n#include <QMenu>\n')),
             "src/storage/qt/View.cpp: includes <QMenu>, but src/storage/qt is free of Qt"),
        ]
        for name, spoil, fault in cases:
            with self.subTest(name):
                self.make_tree()
                spoil()
                self.assertEqual(check_link_lines.check(self.root), [fault])

    def test_a_base_layer_over_foundation_fails(self):
        self.edit("CMakeLists.txt", "DIR base/paths DEPS", "DIR base/paths DEPS glyphora_foundation")
        self.write("base/paths/Paths.cpp", FILES["base/paths/Paths.cpp"] + '#include "foundation/Log.h"\n')
        faults = check_link_lines.check(self.root)
        self.assertEqual(len(faults), 1, faults)
        self.assertTrue(faults[0].startswith(
            "glyphora_base_paths (src/base/paths) links glyphora_foundation, but the base platform layers"))

    def test_an_include_from_a_floor_below_fails(self):
        # A facility layer that reaches up into the store: its link line
        # tells the truth, the floor does not hold.
        self.edit("CMakeLists.txt", "DEPS glyphora_foundation PkgConfig::FREETYPE",
                  "DEPS glyphora_foundation glyphora_storage PkgConfig::FREETYPE")
        self.write("platform/facilities/fonts/FontFace.cpp", FILES["platform/facilities/fonts/FontFace.cpp"] + '#include "storage/Database.h"\n')
        self.assertEqual(check_link_lines.check(self.root), [
            'src/platform/facilities/fonts/FontFace.cpp: includes "storage/Database.h" of src/storage, '
            "a floor above src/platform/facilities/fonts (storage is over platform/facilities)"])
        result = self.run_checker()
        self.assertEqual(result.returncode, 1)

    def test_view_floors(self):
        # (including folder, included folder, fault expected): a qt/ half is on
        # its folder's floor unless it is a floor itself; the known upward
        # pairs pass until they are resolved.
        cases = [
            ("window", "lists", False),
            ("lists", "window", True),
            ("ui", "preview", True),
            ("lists/qt", "lists", False),
            ("lists", "lists/qt", False),
            ("fileops/qt", "ui/qt", False),
            ("ui/qt", "fileops/qt", True),
            ("exchange", "fileops/qt", True),
            ("support", "pairing", False),
            ("pairing", "support", True),
            ("lists", "sidebar", True),
            ("detail", "window", True),
            ("lists", "fileops", False),
            ("fileops", "lists", True),
        ]
        for including, included, fails in cases:
            with self.subTest(f"{including} -> {included}"):
                self.make_tree()
                libraries = ""
                for folder in (including, included):
                    name = folder.replace("/", "_")
                    libraries += f"glyphora_library({name} DIR {folder} DEPS glyphora_foundation)\n"
                    self.write(f"{folder}/Thing.h", '#pragma once\n#include "foundation/Log.h"\n')
                self.edit("CMakeLists.txt", "add_executable", libraries + "add_executable")
                self.write(f"{including}/Thing.cpp", f'#include "{including}/Thing.h"\n#include "{included}/Thing.h"\n')
                self.edit("CMakeLists.txt", f"glyphora_library({including.replace('/', '_')} DIR {including} DEPS",
                          f"glyphora_library({including.replace('/', '_')} DIR {including} DEPS "
                          f"glyphora_{included.replace('/', '_')}")
                faults = check_link_lines.check(self.root)
                if fails:
                    # (An engine folder including its own qt/ half is also
                    # told that it is free of Qt.)
                    floor = (f'src/{including}/Thing.cpp: includes "{included}/Thing.h" of src/{included}, '
                             f"a floor above src/{including}")
                    self.assertEqual(len([f for f in faults if f.startswith(floor)]), 1, faults)
                else:
                    self.assertEqual(faults, [])

    def test_a_folder_on_no_floor_fails(self):
        self.edit("CMakeLists.txt", "add_executable", "glyphora_library(gadgets DEPS glyphora_foundation)\nadd_executable")
        self.write("gadgets/Gadget.cpp", '#include "foundation/Log.h"\n')
        faults = check_link_lines.check(self.root)
        self.assertEqual(len(faults), 1, faults)
        self.assertTrue(faults[0].startswith("src/gadgets is on no floor: add it to FLOORS"), faults)


    def test_files_that_include_one_another(self):
        self.write("storage/Query.h", '#pragma once\n#include "storage/Database.h"\n')
        self.edit("storage/Database.cpp", "#include <sqlite3.h>", '#include <sqlite3.h>\n#include "storage/Query.h"')
        self.write("storage/Database.h", (self.root / "src" / "storage/Database.h").read_text()
                   + '#include "storage/Query.h"\n')
        faults = [f for f in check_link_lines.check(self.root) if f.startswith("files include one another")]
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("src/storage/Database.h -> src/storage/Query.h -> src/storage/Database.h", faults[0])

    def test_units_that_need_each_other(self):
        # A unit is a header and its source: each needing the other, through
        # any of their files, fails; one way only, or a forward declaration
        # in place of an include, passes.
        query_h = '#pragma once\n#include "foundation/Log.h"\n'
        cases = [
            ("each source includes the other's header",
             {"storage/Query.cpp": '#include "storage/Query.h"\n#include "storage/Database.h"\n',
              "storage/Database.cpp": FILES["storage/Database.cpp"] + '#include "storage/Query.h"\n'},
             ["storage/Query.cpp includes storage/Database.h", "storage/Database.cpp includes storage/Query.h"]),
            ("a header includes the other's, whose source includes it back",
             {"storage/Query.cpp": '#include "storage/Query.h"\n#include "storage/Database.h"\n',
              "storage/Database.h": FILES["storage/Database.h"] + '#include "storage/Query.h"\n'},
             ["storage/Database.h includes storage/Query.h", "storage/Query.cpp includes storage/Database.h"]),
            ("one way only", {"storage/Query.cpp": '#include "storage/Query.h"\n#include "storage/Database.h"\n'},
             None),
            ("a forward declaration instead of the include back",
             {"storage/Query.cpp": '#include "storage/Query.h"\n#include "storage/Database.h"\n',
              "storage/Database.h": FILES["storage/Database.h"] + "namespace glyphora { class Query; }\n"},
             None),
        ]
        for name, files, includes in cases:
            with self.subTest(name):
                self.make_tree()
                self.write("storage/Query.h", query_h)
                for file, text in files.items():
                    self.write(file, text)
                faults = [f for f in check_link_lines.check(self.root) if "need each other" in f]
                if includes is None:
                    self.assertEqual(faults, [])
                    continue
                self.assertEqual(len(faults), 1, faults)
                self.assertTrue(faults[0].startswith("src/storage/Database and src/storage/Query need each other"),
                                faults[0])
                for include in includes:
                    self.assertIn(include, faults[0])

    def test_the_tree_has_no_units_that_need_each_other_beyond_those_known(self):
        faults = check_link_lines.units_that_need_each_other(SOURCE / "src")
        self.assertEqual(faults, [])
        # A known pair that no longer needs each other leaves the list.
        names = {str(path.relative_to(SOURCE / "src").with_suffix("")) for path in (SOURCE / "src").rglob("*")
                 if path.suffix in check_link_lines.SOURCE_SUFFIXES}
        saved = check_link_lines.MUTUAL_TODAY
        check_link_lines.MUTUAL_TODAY = set()
        try:
            still = {tuple(f.split(" need each other")[0].replace("src/", "").split(" and "))
                     for f in check_link_lines.units_that_need_each_other(SOURCE / "src")}
        finally:
            check_link_lines.MUTUAL_TODAY = saved
        self.assertEqual(sorted(pair for pair in saved if pair not in still), [])
        self.assertTrue(all(a in names and b in names for a, b in saved))

if __name__ == "__main__":
    unittest.main()
