#!/usr/bin/python3
"""Checks that each folder's link line tells the truth.

Every folder under src/ is one static library, declared in a CMakeLists.txt
with glyphora_library(<name> [DIR <folder>] [DEPS <targets>...]), the Qt
half of a view folder with glyphora_qt_library(<folder> [DEPS ...]); a program
there is declared with add_executable() and target_link_libraries(). A file
that includes "storage/Database.h" uses the folder storage, so its own
library must link glyphora_storage; a glyphora_* dependency that no file of
the folder includes must go. Third-party dependencies are not compared.
Three layering rules of the architecture are checked on the way: the
engine's folders neither include Qt nor link it, the base layers,
which sit under foundation, link only one another, and no file includes a
folder on a higher floor than its own (FLOORS below); no two files
include each other, directly or through others; and no two units (a
header and its source, X.h and X.cpp) each need the other, one's files
including the other's header and the other's including its own.

Usage: check_link_lines.py [SOURCE_DIR]  (the folder holding src/; default:
this script's repository). Prints one line per fault and exits with 1 if
there is any.
"""

import re
import sys
from pathlib import Path

# The folders that never include Qt, whatever lives in them later, their
# subfolders included: an engine folder has no qt/ half.
QT_FREE = {
    "foundation", "parsing", "storage", "library", "locations", "import", "activation", "exchange", "remote",
    "base",
    "platform/facilities/fonts", "platform/facilities/bookmarks", "platform/facilities/trash",
    "platform/facilities/fontreg",
}
# The base layers below foundation: they may link only one another.
BASE_PLATFORM = "base"

# The floors, from the bottom up: a folder builds on its own floor and the
# ones below, never on one above. A folder's qt/ half, and a layer of
# base or platform/facilities, is on its folder's floor unless it is
# named here itself. The views' floors are those of the architecture: ui's rooms, the
# backup and catalogue dialogs, preview, fileops, lists, the window's
# navigation, sidebar, detail, window, then the windows of families, settings,
# pairing, support, integration, and app on top; the engine under them in the
# order its link lines build it.
FLOORS = [
    ["base"],
    ["foundation"],
    ["platform/facilities"],
    ["parsing"],
    # The store, room by room: the store itself at its top, then its rooms.
    ["storage"], ["storage/live"], ["storage/repos"], ["storage/migrations"],
    ["locations"], ["library"], ["activation"], ["import"], ["exchange"], ["remote"],
    # The control kit, room by room (src/ui itself holds no file).
    ["ui"], ["ui/base"], ["ui/theme"], ["ui/timing"], ["ui/gestures"], ["ui/controls"], ["ui/inspector"], ["ui/drag"], ["ui/menus"], ["ui/frames"], ["ui/alerts"], ["ui/grid"], ["ui/tables"], ["ui/panels"],
    # The dialogs of backups and of the remote catalogue's folders.
    ["backups", "catalogue"],
    ["preview"], ["fileops"], ["lists"],
    # The action router, the routable views and the View menu.
    ["navigation"],
    ["sidebar"],
    # The search field and the filter bar, built on the sidebar's token field.
    ["search"],
    ["detail"], ["window"],
    ["families"], ["settings"], ["pairing"], ["support"], ["integration"], ["app"],
]
# Includes that go up a floor today, by folder pair: each is a design
# question still open, not a pattern to follow. Any other upward include
# fails.
UPWARD_TODAY = set()
# Units that each need the other today, as (unit, unit) in name order: each is
# a knot still to untie, not a pattern to follow. Any other such pair fails.
MUTUAL_TODAY = set()

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
COMMAND = re.compile(r"\b([A-Za-z_][A-Za-z0-9_]*)\s*\(")
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE", "LINK_INTERFACE_LIBRARIES"}


class Target:
    def __init__(self, name, folder, files):
        self.name = name
        self.folder = folder      # relative to src/, "" for a program at the top
        self.files = files        # paths relative to src/
        self.deps = []


def strip_cmake_comments(text):
    """Drops line comments outside quoted arguments (CMake's bracket
    comments are not used in this project)."""
    out, quoted = [], False
    i = 0
    while i < len(text):
        c = text[i]
        if c == '"' and (i == 0 or text[i - 1] != "\\"):
            quoted = not quoted
        elif c == "#" and not quoted:
            end = text.find("\n", i)
            i = len(text) if end < 0 else end
            continue
        out.append(c)
        i += 1
    return "".join(out)


def cmake_commands(text):
    """Yields (command, arguments) for every command call in a CMake file."""
    text = strip_cmake_comments(text)
    pos = 0
    while True:
        match = COMMAND.search(text, pos)
        if not match:
            return
        depth, i = 1, match.end()
        while i < len(text) and depth:
            depth += {"(": 1, ")": -1}.get(text[i], 0)
            i += 1
        body = text[match.end():i - 1]
        yield match.group(1).lower(), [arg.strip('"') for arg in re.findall(r'"[^"]*"|[^\s"]+', body)]
        pos = i


def keyword_args(args, keywords):
    """Splits arguments after the first into {keyword: [values]}."""
    groups, current = {}, None
    for arg in args[1:]:
        if arg in keywords:
            current = groups.setdefault(arg, [])
        elif current is not None:
            current.append(arg)
    return groups


def folder_files(src, folder):
    """The files a glyphora_library builds from: its folder's sources and
    headers, not those of subfolders (which are libraries of their own)."""
    directory = src / folder
    if not directory.is_dir():
        return []
    return sorted(str(path.relative_to(src)) for path in directory.iterdir()
                  if path.is_file() and path.suffix in SOURCE_SUFFIXES)


def read_targets(src):
    targets = {}
    for cmake_file in sorted(src.rglob("CMakeLists.txt")):
        here = cmake_file.parent.relative_to(src)
        links = []
        for command, args in cmake_commands(cmake_file.read_text(encoding="utf-8")):
            if command == "glyphora_library" and args:
                groups = keyword_args(args, {"DIR", "DEPS"})
                folder = (groups.get("DIR") or [args[0]])[0]
                target = Target("glyphora_" + args[0], folder, folder_files(src, folder))
                target.deps += groups.get("DEPS", [])
                targets[target.name] = target
            elif command == "glyphora_qt_library" and args:
                # The Qt half of a view folder: src/<folder>/qt, always on Qt.
                groups = keyword_args(args, {"DEPS"})
                folder = args[0] + "/qt"
                target = Target("glyphora_" + args[0].replace("/", "_") + "_qt", folder, folder_files(src, folder))
                target.deps += groups.get("DEPS", []) + ["Qt6::Widgets"]
                targets[target.name] = target
            elif command == "add_executable" and len(args) > 1:
                files = [str((here / arg)) for arg in args[1:] if arg.endswith(SOURCE_SUFFIXES)]
                folder = str(here) if str(here) != "." else ""
                targets[args[0]] = Target(args[0], folder, [f.removeprefix("./") for f in files])
            elif command == "target_link_libraries" and args:
                links.append(args)
        for args in links:
            if args[0] in targets:
                targets[args[0]].deps += [arg for arg in args[1:] if arg not in LINK_KEYWORDS]
    return targets


def owner_of(include, libraries):
    """The library whose folder holds the included file: the longest folder
    that the include's own folder starts with."""
    parts = include.split("/")[:-1]
    for length in range(len(parts), 0, -1):
        owner = libraries.get("/".join(parts[:length]))
        if owner:
            return owner
    return None


def is_qt(dep):
    return dep.startswith(("Qt5::", "Qt6::", "Qt::")) or (dep.startswith("glyphora_") and dep.endswith("_qt"))


def is_qt_free(folder):
    """Whether the folder relative to src/ is, or lies in, a folder free of Qt."""
    parts = folder.split("/")
    return any("/".join(parts[:length]) in QT_FREE for length in range(1, len(parts) + 1))


def is_base_layer(folder):
    return folder.startswith(BASE_PLATFORM + "/")


def floor_of(folder):
    """The floor of a folder relative to src/ and the name it has there
    ("lists/qt" is on the floor of "lists" unless named itself), or None
    when it is on none."""
    parts = folder.split("/")
    for length in range(len(parts), 0, -1):
        name = "/".join(parts[:length])
        for index, floor in enumerate(FLOORS):
            if name in floor:
                return index, name
    return None


def upward(name, include, folder, included_folder):
    """The fault of a file of `folder` that includes a file of a folder on a
    higher floor; None for any other include. The base platform layers have
    their own stricter rule."""
    here, there = floor_of(folder), floor_of(included_folder)
    if here is None or there is None or here[0] >= there[0] or here[1] == BASE_PLATFORM:
        return None
    if (here[1], there[1]) in UPWARD_TODAY:
        return None
    return (f'src/{name}: includes "{include}" of src/{included_folder}, a floor above src/{folder} '
            f"({there[1]} is over {here[1]})")


def include_cycles(src):
    """The files that include one another, directly or through others: one
    message per cycle, naming its files in include order."""
    graph = {}
    for path in sorted(src.rglob("*")):
        if path.is_file() and path.suffix in SOURCE_SUFFIXES:
            name = str(path.relative_to(src))
            graph[name] = [include for bracket, include in INCLUDE.findall(
                path.read_text(encoding="utf-8", errors="replace")) if bracket == '"' and (src / include).is_file()]
    faults, state = [], {}
    for start in graph:
        if state.get(start):
            continue
        stack, path = [(start, iter(graph[start]))], [start]
        state[start] = 1
        while stack:
            node, children = stack[-1]
            child = next(children, None)
            if child is None:
                state[node] = 2
                stack.pop()
                path.pop()
            elif state.get(child) == 1:
                cycle = path[path.index(child):] + [child]
                faults.append("files include one another: " + " -> ".join(f"src/{name}" for name in cycle))
            elif not state.get(child):
                state[child] = 1
                stack.append((child, iter(graph.get(child, []))))
                path.append(child)
    return faults


def units_that_need_each_other(src):
    """The pairs of units (a stem's header and source, X.h and X.cpp) of which
    each needs the other: a file of the one includes a file of the other, and
    a file of the other one of the first. One message per pair on one floor,
    naming the includes that make it."""
    files = {}
    for path in sorted(src.rglob("*")):
        if path.is_file() and path.suffix in SOURCE_SUFFIXES:
            files.setdefault(str(path.relative_to(src).with_suffix("")), []).append(path)
    needs = {}
    for unit, paths in files.items():
        for path in paths:
            for bracket, include in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                other = str(Path(include).with_suffix(""))
                if bracket == '"' and other != unit and other in files and (src / include).is_file():
                    needs.setdefault((unit, other), []).append(f"{path.relative_to(src)} includes {include}")
    def floor(unit):
        found = floor_of(str(Path(unit).parent))
        return found[0] if found else None

    faults = []
    for (unit, other), why in sorted(needs.items()):
        # Between floors, the include that goes up is the fault, told as such.
        if floor(unit) != floor(other):
            continue
        if unit < other and (other, unit) in needs and (unit, other) not in MUTUAL_TODAY:
            faults.append(f"src/{unit} and src/{other} need each other: "
                          + "; ".join(why + needs[(other, unit)]))
    return faults


def check(source_dir):
    """Returns the faults of the tree at source_dir, one message each."""
    src = Path(source_dir) / "src"
    targets = read_targets(src)
    libraries = {t.folder: t for t in targets.values() if t.name.startswith("glyphora_")}
    faults = [f"src/{folder} is on no floor: add it to FLOORS in {Path(__file__).name}"
              for folder in sorted({t.folder for t in libraries.values()}) if floor_of(folder) is None]
    for target in sorted(targets.values(), key=lambda t: t.name):
        where = f"src/{target.folder}" if target.folder else "src"
        declared = [dep for dep in target.deps if dep.startswith("glyphora_") and dep in targets]
        used = set()
        for name in target.files:
            path = src / name
            if not path.is_file():
                continue
            for bracket, include in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                if bracket == "<" and is_qt_free(target.folder) and re.match(r"Q[A-Za-z]*(/|$)", include):
                    faults.append(f"src/{name}: includes <{include}>, but {where} is free of Qt")
                    continue
                owner = owner_of(include, libraries) if bracket == '"' else None
                if owner is None or owner is target:
                    continue
                used.add(owner.name)
                fault = upward(name, include, target.folder, owner.folder)
                if fault:
                    faults.append(fault)
                if owner.name not in declared:
                    faults.append(f'src/{name}: includes "{include}" of src/{owner.folder}, '
                                  f"but {target.name} ({where}) does not link {owner.name}")
        for dep in declared:
            if dep not in used:
                faults.append(f"{target.name} ({where}) links {dep}, but no file in {where} includes "
                              f"anything of src/{targets[dep].folder}")
        if is_qt_free(target.folder):
            faults += [f"{target.name} ({where}) links {dep}, but {where} is free of Qt"
                       for dep in target.deps if is_qt(dep)]
        if is_base_layer(target.folder):
            faults += [f"{target.name} ({where}) links {dep}, but the base platform layers "
                       f"(src/{BASE_PLATFORM}/*) link only one another"
                       for dep in declared if not is_base_layer(targets[dep].folder)]
    return faults + include_cycles(src) + units_that_need_each_other(src)


def main(argv):
    source_dir = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parents[2]
    if not (source_dir / "src" / "CMakeLists.txt").is_file():
        print(f"{source_dir}: no src/CMakeLists.txt", file=sys.stderr)
        return 2
    faults = check(source_dir)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} link line fault(s): each folder's DEPS in src/CMakeLists.txt "
              "must name exactly the folders its files include", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
