"""The reference data generator: two runs give the same bytes, those bytes
are the files committed in resources/bin, and its codec writes the layout
that the program reads."""

import os
import subprocess
import sys
import tempfile
import unittest
import unicodedata
from pathlib import Path

SOURCE = Path(os.environ.get("GLYPHORA_SOURCE_DIR", Path(__file__).resolve().parents[2]))
GENERATOR = SOURCE / "tools" / "refdata" / "generate.py"
COMMITTED = SOURCE / "resources" / "bin"

sys.dont_write_bytecode = True
sys.path.insert(0, str(GENERATOR.parent))
import generate  # noqa: E402


def files(folder):
    return {path.name: path.read_bytes() for path in sorted(Path(folder).glob("*.bin"))}


class GeneratorOutput(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="refdata-")
        runs = []
        # Different hash seeds: any order that leaks from a set or a
        # dictionary of strings shows up as a difference.
        for seed in ("1", "2"):
            output = Path(cls.scratch.name) / ("run" + seed)
            env = dict(os.environ, PYTHONHASHSEED=seed, PYTHONDONTWRITEBYTECODE="1")
            runs.append((output, subprocess.Popen([sys.executable, str(GENERATOR), "--output", str(output)], env=env)))
        for _, process in runs:
            process.wait()
        cls.failed = [process.returncode for _, process in runs if process.returncode != 0]
        cls.first, cls.second = (files(output) for output, _ in runs)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_writes_the_eight_files(self):
        self.assertEqual(self.failed, [])
        self.assertEqual(sorted(self.first), sorted(name + ".bin" for name in generate.FILE_NAMES))

    def test_two_runs_give_the_same_bytes(self):
        self.assertEqual(sorted(self.first), sorted(self.second))
        for name in self.first:
            self.assertEqual(self.first[name], self.second[name], name)

    def test_committed_files_are_the_generators_output(self):
        committed = files(COMMITTED)
        self.assertEqual(sorted(committed), sorted(self.first))
        for name, data in self.first.items():
            self.assertEqual(committed[name], data,
                             f"resources/bin/{name} is not what the generator writes: run `make refdata`")


class Codec(unittest.TestCase):
    def test_basic_latin_block_layout(self):
        data = generate.counted([(0, 0x7F, "Basic Latin")], 2, lambda r: generate.block(*r))
        self.assertEqual(data, bytes([1, 0, 0, 0, 0, 0, 0x7F, 0, 0, 0, 11]) + b"Basic Latin")

    def test_dictionaries_are_written_in_key_order(self):
        data = generate.dictionary({0x26: "amp", 0x3C: "lt", 0x22: "quot"}, generate.u32, generate.string)
        self.assertEqual(data, b'"\0\0\0\x04quot&\0\0\0\x03amp<\0\0\0\x02lt')

    def test_collation_entry_is_nine_bytes_with_a_signed_suborder(self):
        entry = generate.dictionary({0xC9: (0x45, -1)}, generate.u32, lambda e: generate.u32(e[0]) + generate.i8(e[1]))
        self.assertEqual(entry, bytes([0xC9, 0, 0, 0, 0x45, 0, 0, 0, 0xFF]))

    def test_values_beyond_the_format_are_refused(self):
        cases = [
            ("string of 256 bytes", lambda: generate.string("x" * 256)),
            ("string of 128 two-byte characters", lambda: generate.string("é" * 128)),
            ("256 elements with a one-byte count", lambda: generate.counted([0] * 256, 1, generate.u8)),
            ("65,536 elements with a two-byte count", lambda: generate.counted([0] * 65536, 2, generate.u8)),
            ("a range ending before it starts", lambda: generate.block(0x80, 0x7F, "x")),
            ("a present but empty code", lambda: generate.tag_record("latn", "Latin", "")),
        ]
        for name, call in cases:
            with self.subTest(name), self.assertRaises(generate.FormatLimit):
                call()
        self.assertEqual(len(generate.string("x" * 255)), 256)
        self.assertEqual(generate.tag_record("DFLT", "Default", None), b"\x04DFLT\x07Default\x00")


class Sources(unittest.TestCase):
    UCD = Path("/usr/share/unicode")

    def test_hangul_syllables_are_named_from_their_jamo(self):
        names = generate.hangul_syllable_names(self.UCD)
        self.assertEqual(len(names), 11172)
        for cp, name in names.items():
            self.assertEqual(name, unicodedata.name(chr(cp)), hex(cp))

    def test_entity_names_prefer_lower_case_then_the_shortest(self):
        chosen = {}
        data = generate.html_entities()
        offset = 0
        while offset < len(data):
            cp = int.from_bytes(data[offset:offset + 4], "little")
            length = data[offset + 4]
            chosen[cp] = data[offset + 5:offset + 5 + length].decode()
            offset += 5 + length
        expected = {0xE9: "eacute", 0x26: "amp", 0x3C: "lt", 0x2192: "rarr", 0xC1: "Aacute", 0x393: "Gamma"}
        for cp, name in expected.items():
            self.assertEqual(chosen[cp], name, hex(cp))
        self.assertTrue(all(";" not in name for name in chosen.values()))


if __name__ == "__main__":
    unittest.main()
