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


def help_text():
    return subprocess.run([FENMOOR, "--help"], capture_output=True, text=True, check=True,
                          timeout=30).stdout


def roman_and_bold(line):
    """A line of the man page's source as it reads: the font macros' words, alternating fonts
    joined without a blank, the rest as they stand."""
    macro, _, rest = line.partition(" ")
    words = [word.strip('"') for word in re.findall(r'"[^"]*"|\S+', rest)]
    text = ("".join(words) if macro in (".BR", ".RB", ".BI", ".IB") else " ".join(words)
            if macro in (".B", ".I") else line)
    return text.replace("\\-", "-")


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
                     "README", "fenmoor --plain"):
            self.assertIn(name, words)

    def test_it_is_the_page_of_this_version(self):
        with open(MAN_PAGE, encoding="utf-8") as page:
            title = page.readline()
        self.assertRegex(title, r'^\.TH FENMOOR 6 \d{4}-\d\d-\d\d "Fenmoor ' +
                         re.escape(VERSION) + '" ')

    def synopses(self):
        """The synopsis as --help, the man page and the README give it, each as its lines."""
        usage = help_text().split("\n\n")[0].splitlines()
        from_help = [re.sub(r"^(Usage:)? +", "", line) for line in usage]
        with open(MAN_PAGE, encoding="utf-8") as page:
            source = page.read()
        section = source.split(".SH SYNOPSIS\n")[1].split("\n.SH ")[0]
        from_man = [" ".join(roman_and_bold(line) for line in group.splitlines())
                    for group in section.split("\n.br\n")]
        with open(README, encoding="utf-8") as readme:
            block = re.search(r"```text\n(fenmoor .*?)```", readme.read(), re.S).group(1)
        return from_help, from_man, block.splitlines()

    def test_one_synopsis_in_the_help_the_man_page_and_the_readme(self):
        from_help, from_man, from_readme = self.synopses()
        self.assertEqual(from_man, from_help)
        self.assertEqual(from_readme, from_help)
        self.assertTrue(all(line.startswith("fenmoor") for line in from_help), from_help)

    def test_every_option_the_program_takes_is_named_in_all_three(self):
        options = re.findall(r"^  (-[-a-z]+)(?:, (--[-a-z]+))?", help_text(), re.M)
        options = [name for pair in options for name in pair if name]
        for option in ("-s", "--plain", "--no-pointer", "-h", "--help", "--version"):
            self.assertIn(option, options)
        synopsis = " ".join(" ".join(lines) for lines in self.synopses())
        with open(MAN_PAGE, encoding="utf-8") as page:
            man_options = page.read().split(".SH OPTIONS\n")[1].split("\n.SH ")[0]
        with open(README, encoding="utf-8") as readme:
            readme_text = readme.read()
        for option in options:
            with self.subTest(option=option):
                self.assertRegex(synopsis, r"(^|[\s\[|])" + re.escape(option) + r"([\s\]|]|$)")
                in_roff = re.escape(option.replace("-", "\\-"))
                self.assertRegex(man_options, re.compile(r"^\.BR? (.* )?" + in_roff + r"(?![\w\\])",
                                                         re.M), "described in OPTIONS")
                self.assertRegex(readme_text, r"`[^`\n]*(?<![\w-])" + re.escape(option) +
                                 r"(?![\w-])[^`\n]*`", "named in the README")
        # And the program takes them: each answers, none is refused as unknown.
        for option in ("-h", "--help", "--version"):
            result = subprocess.run([FENMOOR, option], capture_output=True, text=True, timeout=30)
            self.assertEqual(result.returncode, 0, option)
            self.assertNotEqual(result.stdout, "", option)
        plain = subprocess.run([FENMOOR, "--plain"], input="q\n", capture_output=True,
                               text=True, timeout=30, cwd=os.path.dirname(FENMOOR))
        self.assertEqual(plain.returncode, 0, plain.stderr)
        for option in ("-s", "--no-pointer"):  # the reader, refused here for want of a terminal
            result = subprocess.run([FENMOOR, option], capture_output=True, text=True,
                                    stdin=subprocess.DEVNULL, timeout=30)
            self.assertNotIn("unknown option", result.stderr, option)
            self.assertIn("needs a terminal", result.stderr, option)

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
