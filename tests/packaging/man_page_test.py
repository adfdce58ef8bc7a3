"""The man page, doc/fenmoor.6: clean under mandoc's lint and groff's warnings, shown by man, of
this version, and saying what the program and the README say: its options, its keys and its
sections.

Usage: man_page_test.py MAN_PAGE PATH_TO_FENMOOR VERSION README [unittest arguments]
The checks of a missing tool (mandoc, groff, man) are skipped."""

import os
import re
import shutil
import subprocess
import sys
import unittest

MAN_PAGE = FENMOOR = VERSION = README = None


def rendered():
    environment = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
    result = subprocess.run(["man", "-l", MAN_PAGE], capture_output=True, text=True,
                            env=environment, timeout=60)
    return result, re.sub(r".\x08", "", result.stdout)


class Man_page(unittest.TestCase):
    @unittest.skipUnless(shutil.which("mandoc"), "mandoc is not installed")
    def test_mandoc_finds_nothing_to_say(self):
        result = subprocess.run(["mandoc", "-T", "lint", "-W", "all", MAN_PAGE],
                                capture_output=True, text=True)
        self.assertEqual(result.stdout + result.stderr, "")
        self.assertEqual(result.returncode, 0)

    @unittest.skipUnless(shutil.which("groff"), "groff is not installed")
    def test_groff_gives_no_warning(self):
        result = subprocess.run(["groff", "-ww", "-z", "-man", MAN_PAGE], capture_output=True,
                                text=True)
        self.assertEqual(result.stderr, "")
        self.assertEqual(result.returncode, 0)

    @unittest.skipUnless(shutil.which("man"), "man is not installed")
    def test_man_shows_every_section(self):
        result, text = rendered()
        self.assertEqual(result.returncode, 0, result.stderr)
        headings = re.findall(r"^([A-Z][A-Z ]+)$", text, re.M)
        self.assertEqual(headings, ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS",
                                    "PLAIN READING", "FILES", "ENVIRONMENT", "EXIT STATUS",
                                    "BUGS"])
        words = " ".join(text.split())
        for name in ("TERM", "NO_COLOR", "XDG_DATA_HOME", "bookmark.dat", "reed.cfg",
                     "issue tracker", "fenmoor --plain"):
            self.assertIn(name, words)

    def test_it_is_the_page_of_this_version(self):
        with open(MAN_PAGE, encoding="utf-8") as page:
            title = page.readline()
        self.assertRegex(title, r'^\.TH FENMOOR 6 \d{4}-\d\d-\d\d "Fenmoor ' +
                         re.escape(VERSION) + '" ')

    def test_every_option_of_the_help_is_described(self):
        usage = subprocess.run([FENMOOR, "--help"], capture_output=True, text=True,
                               timeout=30).stdout
        with open(MAN_PAGE, encoding="utf-8") as page:
            source = page.read()
        options = re.findall(r"^  (--[a-z]+)", usage, re.M)
        self.assertIn("--plain", options)
        for option in options:
            self.assertIn(".B " + option.replace("-", "\\-"), source, option)

    @unittest.skipUnless(shutil.which("man"), "man is not installed")
    def test_every_key_of_the_readme_is_described(self):
        with open(README, encoding="utf-8") as readme:
            table = re.findall(r"^\| ([^|]+) \| [^|]+ \|$", readme.read(), re.M)
        keys = [key.replace(" arrow", "") for row in table[1:] for key in row.split(", ")]
        self.assertIn("PgUp", keys)
        section = rendered()[1].split("\nKEYS\n")[1].split("\nPLAIN READING\n")[0]
        for key in keys:
            self.assertRegex(section, r"(^|\W)" + re.escape(key) + r"(\W|$)", key)


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    MAN_PAGE, FENMOOR = (os.path.abspath(path) for path in sys.argv[1:3])
    VERSION, README = sys.argv[3], os.path.abspath(sys.argv[4])
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:], verbosity=2)
