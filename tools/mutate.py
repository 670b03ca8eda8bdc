#!/usr/bin/env python3
"""Mutation run: do the tests notice when a line of the program is wrong?

    tools/mutate.py [--folders src/storage src/library ...] [--lines 30]
                    [--seed N] [--base REV] [--build-dir build-mutate] [--jobs N]

Picks lines at random from the C++ sources directly in the folders given (not
their qt/ halves: name those folders, e.g. src/lists/qt, to mutate them), or,
with --base, from the lines a change since REV added there. Each picked line
gets one small mistake of the kinds a developer makes: a comparison turned
round, a condition negated, && and || swapped, a statement left out, a
constant or step off by one, a value returned early. The mutant is built
incrementally in a copy of the tree, and the folder's own tests run against
it: a test that fails kills the mutant; a mutant every test passes survives.
A mutant that does not compile is not counted.

Prints, per folder, the kill rate and each survivor's file, line and change,
so that a test can be written for it or the change shown to be equivalent.
The same seed over the same sources picks the same lines and mutations.
It runs outside `make test` (each mutant costs a build and a test run);
`make mutate` calls it.
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import time
from dataclasses import dataclass
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent

# What a copy of the tree needs to configure and build the tests.
TREE_PARTS = ["CMakeLists.txt", "cmake", "src", "tests", "tools", "resources", "fuzz", "bench"]

ENGINE = ["foundation", "parsing", "storage", "locations", "library", "activation", "import", "exchange", "remote"]


@dataclass
class Mutant:
    file: str  # relative to the top
    line: int  # 1-based
    kind: str
    before: str
    after: str


# --- choosing lines and mutations -------------------------------------------

SKIP_LINE = re.compile(r"^\s*($|//|/\*|\*|#|}|{|\)|public:|private:|protected:|case\b|default:|namespace\b|using\b|"
                       r"template\b|class\b|struct\b|enum\b|static_assert\b)")

# Binary comparisons written with spaces round them, as the project's format
# writes them: template angle brackets never are.
COMPARISONS = [(" == ", " != "), (" != ", " == "), (" < ", " <= "), (" <= ", " < "), (" > ", " >= "),
               (" >= ", " > ")]


def strip_strings(line):
    """The line with string and character literals blanked out, same length."""
    return re.sub(r'"(\\.|[^"\\])*"|\'(\\.|[^\'\\])*\'', lambda m: " " * len(m.group(0)), line)


def code_part(line):
    blanked = strip_strings(line)
    cut = blanked.find("//")
    return blanked if cut < 0 else blanked[:cut]


def mutations_of(line):
    """Every (kind, mutated line) one small mistake can make of this line."""
    code = code_part(line)
    out = []
    for before, after in COMPARISONS:
        start = 0
        while (at := code.find(before, start)) >= 0:
            out.append(("comparison", line[:at] + after + line[at + len(before):]))
            start = at + len(before)
    for before, after in ((" && ", " || "), (" || ", " && ")):
        start = 0
        while (at := code.find(before, start)) >= 0:
            out.append(("logic", line[:at] + after + line[at + len(before):]))
            start = at + len(before)
    m = re.match(r"^(\s*(?:} else )?(?:if|while) \()(.*)(\)\s*{?\s*)$", line)
    if m and code.rstrip().endswith((")", "{")):
        out.append(("negated condition", m.group(1) + "!(" + m.group(2) + ")" + m.group(3)))
    stripped = code.strip()
    if (stripped.endswith(";") and not stripped.startswith(("return", "break", "continue", "throw"))
            and not re.match(r"^(const |static |auto |std::|[A-Za-z_][\w:<>, ]*[\s&*]+\w+\s*[={(;])", stripped)):
        indent = line[:len(line) - len(line.lstrip())]
        out.append(("statement removed", indent + ";"))
    for m in re.finditer(r"(?<![\w.])([0-9]+)(?![\w.])", code):
        value = int(m.group(1))
        out.append(("constant", line[:m.start()] + str(value + 1) + line[m.end():]))
        if value > 0:
            out.append(("constant", line[:m.start()] + str(value - 1) + line[m.end():]))
    for before, after in (("++", "--"), ("--", "++"), (" + 1", " - 1"), (" - 1", " + 1")):
        at = code.find(before)
        if at >= 0:
            out.append(("step", line[:at] + after + line[at + len(before):]))
    m = re.match(r"^(\s*)return (true|false);", line)
    if m:
        out.append(("return value", m.group(1) + "return " + ("false" if m.group(2) == "true" else "true") + ";"))
    return out


def source_files(folder):
    path = TOP / folder
    return sorted(p for p in path.iterdir() if p.suffix == ".cpp" and p.is_file())


def added_lines(base, folder):
    """Line numbers each file's change since base added, per file."""
    diff = subprocess.run(["git", "diff", "-U0", base, "--", folder], cwd=TOP, capture_output=True, text=True,
                          check=True).stdout
    lines = {}
    current = None
    for row in diff.splitlines():
        if row.startswith("+++ "):
            name = row[4:]
            current = name[2:] if name.startswith("b/") else None
        elif row.startswith("@@") and current and current.endswith(".cpp") and Path(current).parent == Path(folder):
            m = re.search(r"\+(\d+)(?:,(\d+))?", row)
            first, count = int(m.group(1)), int(m.group(2) or 1)
            lines.setdefault(current, []).extend(range(first, first + count))
    return lines


def pick_mutants(folder, count, rng, base):
    candidates = []
    if base:
        for rel, numbers in sorted(added_lines(base, folder).items()):
            text = (TOP / rel).read_text(encoding="utf-8").splitlines()
            candidates += [(rel, n, text[n - 1]) for n in numbers if n <= len(text)]
    else:
        for path in source_files(folder):
            rel = str(path.relative_to(TOP))
            for n, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                candidates.append((rel, n, line))
    candidates = [c for c in candidates if not SKIP_LINE.match(c[2]) and mutations_of(c[2])]
    rng.shuffle(candidates)
    picked = []
    for rel, n, line in candidates[:count]:
        kind, after = rng.choice(mutations_of(line))
        picked.append(Mutant(rel, n, kind, line, after))
    return picked


# --- the copy of the tree, its build and its tests ---------------------------

def sync_tree(tree):
    """Copies the tracked and new files into the tree, leaving unchanged files alone so builds stay incremental."""
    listed = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard", "--"] + TREE_PARTS,
                            cwd=TOP, capture_output=True, text=True, check=True).stdout.splitlines()
    wanted = set()
    for rel in listed:
        source = TOP / rel
        if not source.is_file():
            continue
        wanted.add(rel)
        target = tree / rel
        if target.is_file() and target.stat().st_size == source.stat().st_size and \
                target.read_bytes() == source.read_bytes():
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(source, target)
    for part in TREE_PARTS:
        root = tree / part
        if root.is_dir():
            for path in root.rglob("*"):
                if path.is_file() and str(path.relative_to(tree)) not in wanted:
                    path.unlink()


def folder_name(folder):
    return str(Path(folder).relative_to("src"))


def test_target(folder):
    return "test_" + folder_name(folder).replace("/qt", "_qt").replace("/", "_")


def test_regex(folder):
    return "^" + re.escape(folder_name(folder)) + r"\."


def run(command, cwd, log, timeout=None, env=None):
    with open(log, "a") as out:
        out.write("\n$ " + " ".join(command) + "\n")
        out.flush()
        try:
            return subprocess.run(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, timeout=timeout,
                                  env=env).returncode
        except subprocess.TimeoutExpired:
            out.write("(timed out)\n")
            return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--folders", nargs="+", default=["src/" + f for f in ENGINE],
                        help="folders under src/ whose own .cpp files are mutated (default: the engine's)")
    parser.add_argument("--lines", type=int, default=30, help="mutants in all, spread over the folders by their size")
    parser.add_argument("--seed", type=int, default=None, help="the same seed picks the same mutants")
    parser.add_argument("--base", default=None, help="mutate only lines added since this revision")
    parser.add_argument("--build-dir", default="build-mutate")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--test-timeout", type=int, default=600, help="seconds a folder's tests may take")
    args = parser.parse_args()

    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1, 1_000_000)
    rng = random.Random(seed)
    folders = [f.rstrip("/") for f in args.folders]
    for folder in folders:
        if not (TOP / folder).is_dir() or not folder.startswith("src/"):
            sys.exit(f"mutate: {folder} is not a folder under src/")

    # Spread the mutants over the folders by their number of lines.
    sizes = {f: sum(len(p.read_text(encoding="utf-8").splitlines()) for p in source_files(f)) for f in folders}
    total = sum(sizes.values()) or 1
    mutants = {}
    shares = {f: args.lines * sizes[f] / total for f in folders}
    counts = {f: int(shares[f]) for f in folders}
    for f in sorted(folders, key=lambda f: shares[f] - counts[f], reverse=True)[:args.lines - sum(counts.values())]:
        counts[f] += 1
    for folder in folders:
        if counts[folder]:
            mutants[folder] = pick_mutants(folder, counts[folder], rng, args.base)

    work = (TOP / args.build_dir).resolve()
    tree, build, log = work / "tree", work / "build", work / "mutate.log"
    work.mkdir(parents=True, exist_ok=True)
    log.write_text(f"mutation run, seed {seed}\n")
    print(f"mutate: seed {seed}, {sum(len(m) for m in mutants.values())} mutants over {len(mutants)} folders "
          f"(log: {log})", flush=True)
    sync_tree(tree)
    if not (build / "build.ninja").exists():
        if run(["cmake", "-S", str(tree), "-B", str(build), "-G", "Ninja", "-DGLYPHORA_BENCH=OFF"], work, log):
            sys.exit("mutate: the copy of the tree did not configure (see the log)")

    env = dict(os.environ)
    sandbox = work / "world"
    for name, sub in (("HOME", "home"), ("XDG_DATA_HOME", "data"), ("XDG_CONFIG_HOME", "config"),
                      ("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "runtime")):
        (sandbox / sub).mkdir(parents=True, exist_ok=True)
        env[name] = str(sandbox / sub)
    os.chmod(sandbox / "runtime", 0o700)
    env["QT_QPA_PLATFORM"] = "offscreen"

    def build_and_test(folder):
        if run(["ninja", "-C", str(build), "-j", str(args.jobs), test_target(folder)], work, log):
            return "unbuilt"
        code = run(["ctest", "--test-dir", str(build), "-R", test_regex(folder), "--parallel", str(args.jobs),
                    "--stop-on-failure", "--timeout", "300"], work, log, timeout=args.test_timeout, env=env)
        return "passed" if code == 0 else "failed"

    results = {}
    for folder, picked in mutants.items():
        baseline = build_and_test(folder)
        if baseline != "passed":
            print(f"mutate: {folder}: its tests do not pass unmutated ({baseline}); skipped", flush=True)
            continue
        results[folder] = []
        for mutant in picked:
            path = tree / mutant.file
            original = path.read_text(encoding="utf-8")
            lines = original.split("\n")
            lines[mutant.line - 1] = mutant.after
            started = time.monotonic()
            try:
                path.write_text("\n".join(lines), encoding="utf-8")
                outcome = build_and_test(folder)
            finally:
                path.write_text(original, encoding="utf-8")
            verdict = {"failed": "killed", "passed": "survived", "unbuilt": "not built"}[outcome]
            results[folder].append((mutant, verdict))
            print(f"  {verdict:9} {mutant.file}:{mutant.line} ({mutant.kind}, {time.monotonic() - started:.0f} s)",
                  flush=True)
        # Leave the tree built as the sources are.
        build_and_test(folder)

    print(f"\nmutation run, seed {seed}")
    for group, names in (("engine", ENGINE), ("other", None)):
        chosen = [f for f in results if (folder_name(f) in ENGINE) == (group == "engine")]
        if not chosen:
            continue
        killed = sum(1 for f in chosen for _, v in results[f] if v == "killed")
        counted = sum(1 for f in chosen for _, v in results[f] if v != "not built")
        print(f"{group}: {killed} of {counted} killed ({100 * killed / counted if counted else 0:.0f}%)")
    for folder, rows in results.items():
        killed = sum(1 for _, v in rows if v == "killed")
        counted = sum(1 for _, v in rows if v != "not built")
        rate = f"{100 * killed / counted:.0f}%" if counted else "-"
        print(f"  {folder}: {killed} of {counted} killed ({rate}), {len(rows) - counted} not built")
        for mutant, verdict in rows:
            if verdict == "survived":
                print(f"    survived {mutant.file}:{mutant.line} ({mutant.kind})")
                print(f"      - {mutant.before.strip()}")
                print(f"      + {mutant.after.strip()}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
