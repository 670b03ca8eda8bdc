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
incrementally in a copy of the tree, with the helper programs the folder's
tests run, and the folder's own tests run against it: a test that fails
kills the mutant; a mutant every test passes survives. A folder whose tests
fail unmutated is left out, and the summary names it.
A mutant that does not compile is not counted: the next line picked takes its
place, so that the run counts as many mutants as asked where the folder has
them. A run that outlasts its time (several times the unmutated run's) is
killed with its tests and counted as a kill by a timeout, and said so.

Prints, per folder, the kill rate and each survivor's file, line and change,
so that a test can be written for it or the change shown to be equivalent.
The same seed over the same sources picks the same lines and mutations.
It runs outside `make test` (each mutant costs a build and a test run);
`make mutate` calls it.
"""

import argparse
import itertools
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time
from dataclasses import dataclass
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent

# What a copy of the tree needs to configure and build the tests.
TREE_PARTS = ["CMakeLists.txt", "cmake", "src", "tests", "tools", "resources", "fuzz", "bench"]

ENGINE = ["foundation", "parsing", "storage", "storage/live", "storage/repos", "storage/migrations",
          "locations", "library", "activation", "import", "exchange", "remote"]


@dataclass
class Mutant:
    file: str  # relative to the top
    line: int  # 1-based
    kind: str
    before: str
    after: str


# --- choosing lines and mutations -------------------------------------------

SKIP_LINE = re.compile(r"^\s*($|//|/\*|\*|#|}(?! else )|{|\)|public:|private:|protected:|case\b|default:|namespace\b|using\b|"
                       r"template\b|class\b|struct\b|enum\b|static_assert\b)")

# How a line that goes on the expression of the line before starts.
# an operator and a space, or what never begins a statement.
CONTINUATION = re.compile(r"^([-+*/%&|^?:<>=!]+\s|[.,)\]]|->)")

# How the line before a statement of its own ends: a statement, a block, a
# label, or the head of an if, for or while without braces.
STATEMENT_END = re.compile(r"([;{}:)]|\belse)\s*$")

# A condition that declares a variable: "auto* text = ...", "const Font& f = ...".
DECLARATION = re.compile(r"^(const\s+)?[A-Za-z_][\w:<>]*(\s*[*&]+\s*|\s+)[*&]*\w+\s*(=[^=]|{)")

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


def code_of_lines(text):
    """Each line's code: strings, // comments and /* */ comments (also those
    running over several lines) blanked out, so that a line inside a comment
    has no code at all."""
    out = []
    in_comment = False
    for line in text.split("\n"):
        code = strip_strings(line) if not in_comment else line
        kept = []
        at = 0
        while at < len(code):
            if in_comment:
                end = code.find("*/", at)
                if end < 0:
                    kept.append(" " * (len(code) - at))
                    at = len(code)
                else:
                    kept.append(" " * (end + 2 - at))
                    at = end + 2
                    in_comment = False
                    # What follows the comment is code again, with its own strings.
                    code = code[:at] + strip_strings(code[at:])
                continue
            line_cut, block = code.find("//", at), code.find("/*", at)
            if block >= 0 and (line_cut < 0 or block < line_cut):
                kept.append(code[at:block])
                at = block + 2
                kept.append("  ")
                in_comment = True
            else:
                kept.append(code[at:] if line_cut < 0 else code[at:line_cut])
                at = len(code)
        out.append("".join(kept))
    return out


def balanced(code):
    return all(code.count(a) == code.count(b) for a, b in ("()", "[]", "{}"))


def mutations_of(line, code=None, previous=";"):
    """Every (kind, mutated line) one small mistake can make of this line.
    code is the line with its strings and comments blanked (code_part's by
    default; code_of_lines' when the line is read in its file), previous the
    code of the line before it that has code."""
    if code is None:
        code = code_part(line)
    if not code.strip():
        return []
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
        # With an init-statement (if (auto x = f(); x > 1)) the condition is
        # what follows it; a condition that declares its variable
        # (if (auto* x = f())) cannot be negated as it stands.
        head, condition = m.group(1), m.group(2)
        cut = code[m.start(2):m.end(2)].rfind(";")
        if cut >= 0:
            head, condition = head + condition[:cut + 1] + " ", condition[cut + 1:].lstrip()
        if not DECLARATION.match(condition):
            out.append(("negated condition", head + "!(" + condition + ")" + m.group(3)))
    stripped = code.strip()
    # Only a whole statement is left out: the last line of a call written over
    # several lines, or a line that goes on an expression, would not compile.
    if (stripped.endswith(";") and balanced(stripped) and not CONTINUATION.match(stripped)
            and STATEMENT_END.search(previous)
            and not stripped.startswith(("return", "break", "continue", "throw"))
            and not re.match(r"^(const |static |auto |std::|[A-Za-z_][\w:<>, ]*[\s&*]+\w+\s*[={(;[])", stripped)):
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


def candidate_mutants(folder, rng, base):
    """The folder's mutants in the order the run tries them: one mistake on
    each line that has code to change, the lines in random order."""
    wanted = added_lines(base, folder) if base else None
    candidates = []
    for path in source_files(folder):
        rel = str(path.relative_to(TOP))
        if wanted is not None and rel not in wanted:
            continue
        text = path.read_text(encoding="utf-8")
        lines, codes = text.split("\n"), code_of_lines(text)
        numbers = sorted(set(wanted[rel])) if wanted is not None else range(1, len(lines) + 1)
        for n in numbers:
            if n > len(lines) or SKIP_LINE.match(codes[n - 1]):
                continue
            previous = next((c for c in reversed(codes[:n - 1]) if c.strip()), ";")
            mutations = mutations_of(lines[n - 1], codes[n - 1], previous)
            if mutations:
                candidates.append((rel, n, lines[n - 1], mutations))
    rng.shuffle(candidates)
    for rel, n, line, mutations in candidates:
        kind, after = rng.choice(mutations)
        yield Mutant(rel, n, kind, line, after)


def pick_mutants(folder, count, rng, base):
    return list(itertools.islice(candidate_mutants(folder, rng, base), count))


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


def programs_of(tests, build):
    """The programs under the build folder that the tests run (ctest's
    --show-only=json-v1 listing): the test programs themselves, and the
    helpers a test gives a script to run, which the test target alone does
    not build. As paths relative to the build folder, which ninja takes as
    targets."""
    build = Path(build).resolve()
    programs = set()
    for test in tests.get("tests", []):
        for word in test.get("command") or []:
            path = Path(word)
            if path.is_absolute() and path.resolve().is_relative_to(build):
                programs.add(str(path.resolve().relative_to(build)))
    return sorted(programs)


def run(command, cwd, log, timeout=None, env=None):
    """The command's exit code and output (also written to the log); None for
    the code when it outlasted timeout, after it and everything it started
    (the test programs under ctest) were killed."""
    with open(log, "a") as out:
        out.write("\n$ " + " ".join(command) + "\n")
        out.flush()
        process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env,
                                   start_new_session=True, text=True, errors="replace")
        try:
            output, _ = process.communicate(timeout=timeout)
            code = process.returncode
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            output, _ = process.communicate()
            output += f"\n(timed out after {timeout} s)\n"
            code = None
        out.write(output)
        return code, output


# ctest's mark on a test that it stopped at its own time limit.
CTEST_TIMEOUT = re.compile(r"\*\*\*Timeout|\(Timeout\)")


def verdict_of(built, tested, output):
    """What a mutant's build and test run say: "not built", "survived",
    "killed", or "timed out" (a kill, but by a run that never ended, which the
    summary says)."""
    if not built:
        return "not built"
    if tested is None or (tested != 0 and CTEST_TIMEOUT.search(output)):
        return "timed out"
    return "survived" if tested == 0 else "killed"


def tally(rows):
    """(killed, counted, of which timed out): a mutant that was not built is not counted."""
    killed = sum(1 for _, v in rows if v in ("killed", "timed out"))
    counted = sum(1 for _, v in rows if v != "not built")
    timed_out = sum(1 for _, v in rows if v == "timed out")
    return killed, counted, timed_out


def rate_text(rows):
    killed, counted, timed_out = tally(rows)
    text = f"{killed} of {counted} killed ({100 * killed / counted:.0f}%)" if counted else "none counted"
    if timed_out:
        text += f", {timed_out} of them by a timeout"
    return text


def summary(seed, results, skipped=()):
    """The report: the rate for the engine and the other folders, then per
    folder with each mutant that survived, timed out or was not built, and
    the folders left out because their tests fail unmutated."""
    out = [f"mutation run, seed {seed}"]
    for folder in skipped:
        out.append(f"{folder}: left out, its tests do not pass unmutated")
    for group in ("engine", "other"):
        rows = [row for f, r in results.items() if (folder_name(f) in ENGINE) == (group == "engine") for row in r]
        if rows:
            out.append(f"{group}: {rate_text(rows)}")
    for folder, rows in results.items():
        not_built = len(rows) - tally(rows)[1]
        out.append(f"  {folder}: {rate_text(rows)}" + (f", {not_built} not built and replaced" if not_built else ""))
        for mutant, verdict in rows:
            if verdict != "killed":
                out.append(f"    {verdict} {mutant.file}:{mutant.line} ({mutant.kind})")
                out.append(f"      - {mutant.before.strip()}")
                out.append(f"      + {mutant.after.strip()}")
    return "\n".join(out)


def run_mutants(candidates, count, attempt):
    """Tries the candidates in turn until count of them are counted; one that
    does not build gives its place to the next."""
    rows = []
    for mutant in candidates:
        if tally(rows)[1] == count:
            break
        rows.append((mutant, attempt(mutant)))
    return rows


def shares_of(folders, lines):
    """The mutants each folder gets, by its number of lines."""
    sizes = {f: sum(len(p.read_text(encoding="utf-8").splitlines()) for p in source_files(f)) for f in folders}
    total = sum(sizes.values()) or 1
    shares = {f: lines * sizes[f] / total for f in folders}
    counts = {f: int(shares[f]) for f in folders}
    for f in sorted(folders, key=lambda f: shares[f] - counts[f], reverse=True)[:lines - sum(counts.values())]:
        counts[f] += 1
    return counts


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--folders", nargs="+", default=["src/" + f for f in ENGINE],
                        help="folders under src/ whose own .cpp files are mutated (default: the engine's)")
    parser.add_argument("--lines", type=int, default=30, help="mutants in all, spread over the folders by their size")
    parser.add_argument("--seed", type=int, default=None, help="the same seed picks the same mutants")
    parser.add_argument("--base", default=None, help="mutate only lines added since this revision")
    parser.add_argument("--build-dir", default="build-mutate")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--test-timeout", type=int, default=None,
                        help="seconds a mutant's test run may take (default: five times the unmutated run's, "
                             "at least two minutes)")
    args = parser.parse_args()

    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1, 1_000_000)
    folders = [f.rstrip("/") for f in args.folders]
    for folder in folders:
        if not (TOP / folder).is_dir() or not folder.startswith("src/"):
            sys.exit(f"mutate: {folder} is not a folder under src/")
    counts = {f: n for f, n in shares_of(folders, args.lines).items() if n}
    # Each folder draws from its own generator, so that its mutants do not
    # depend on the other folders named or on the mutants that did not build.
    candidates = {f: candidate_mutants(f, random.Random(f"{seed}:{f}"), args.base) for f in counts}

    work = (TOP / args.build_dir).resolve()
    tree, build, log = work / "tree", work / "build", work / "mutate.log"
    work.mkdir(parents=True, exist_ok=True)
    log.write_text(f"mutation run, seed {seed}\n")
    print(f"mutate: seed {seed}, {sum(counts.values())} mutants over {len(counts)} folders (log: {log})", flush=True)
    sync_tree(tree)
    if not (build / "build.ninja").exists():
        if run(["cmake", "-S", str(tree), "-B", str(build), "-G", "Ninja", "-DGLYPHORA_BENCH=OFF"], work, log)[0]:
            sys.exit("mutate: the copy of the tree did not configure (see the log)")

    env = dict(os.environ)
    sandbox = work / "world"
    for name, sub in (("HOME", "home"), ("XDG_DATA_HOME", "data"), ("XDG_CONFIG_HOME", "config"),
                      ("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "runtime")):
        (sandbox / sub).mkdir(parents=True, exist_ok=True)
        env[name] = str(sandbox / sub)
    os.chmod(sandbox / "runtime", 0o700)
    env["QT_QPA_PLATFORM"] = "offscreen"

    programs = {}

    def build_target(folder):
        # The folder's test program first: its tests are listed by running it.
        if run(["ninja", "-C", str(build), "-j", str(args.jobs), test_target(folder)], work, log)[0]:
            return False
        if folder not in programs:
            code, listing = run(["ctest", "--test-dir", str(build), "-R", test_regex(folder),
                                 "--show-only=json-v1"], work, log, env=env)
            start = listing.find("{")
            programs[folder] = programs_of(json.JSONDecoder().raw_decode(listing[start:])[0], build) \
                if code == 0 and start >= 0 else []
        others = [p for p in programs[folder] if p != "tests/" + test_target(folder)]
        return not others or run(["ninja", "-C", str(build), "-j", str(args.jobs)] + others, work, log)[0] == 0

    def test(folder, timeout):
        # A regex that finds no test is an error, not a pass every mutant survives.
        return run(["ctest", "--test-dir", str(build), "-R", test_regex(folder), "--parallel", str(args.jobs),
                    "--stop-on-failure", "--no-tests=error", "--timeout", str(timeout)], work, log,
                   timeout=timeout, env=env)

    results, skipped = {}, []
    for folder, count in counts.items():
        built = build_target(folder)
        started = time.monotonic()
        baseline = test(folder, args.test_timeout or 1800)[0] if built else "unbuilt"
        if baseline != 0:
            print(f"mutate: {folder}: its tests do not pass unmutated ({baseline}); skipped", flush=True)
            skipped.append(folder)
            continue
        timeout = args.test_timeout or max(120, int(5 * (time.monotonic() - started)))

        def attempt(mutant):
            path = tree / mutant.file
            original = path.read_text(encoding="utf-8")
            lines = original.split("\n")
            lines[mutant.line - 1] = mutant.after
            started = time.monotonic()
            try:
                path.write_text("\n".join(lines), encoding="utf-8")
                built = build_target(folder)
                code, output = test(folder, timeout) if built else (None, "")
            finally:
                path.write_text(original, encoding="utf-8")
            verdict = verdict_of(built, code, output)
            print(f"  {verdict:9} {mutant.file}:{mutant.line} ({mutant.kind}, {time.monotonic() - started:.0f} s)",
                  flush=True)
            return verdict

        results[folder] = run_mutants(candidates[folder], count, attempt)
        # Leave the tree built as the sources are.
        build_target(folder)

    print("\n" + summary(seed, results, skipped))
    return 0


if __name__ == "__main__":
    sys.exit(main())
