"""The README names only what there is: every file, folder and script of the source tree it
names exists (the scripts it tells to run are executable), every identifier it names (a build
target, a test, a function, a type) is found in the sources, and the pictures it shows are there.
And it keeps the help pages' promises: help page 1 sends the reader to it for where the work is
kept and how to take part, help page 3 for more about the work and where faults go
(tests/web/readme.test.mjs shows the web edition's own copy).

Usage: readme_test.py SOURCE_ROOT [unittest arguments]"""

import os
import re
import sys
import unittest

ROOT = None

# The folders of the source tree; a name in backticks that starts with one is a path in it.
TREE = ("src/", "tools/", "tests/", "data/", "doc/", "bench/", "fuzz/", "web/", "packaging/",
        "cmake/", ".ci/")
# Where an identifier the README names must be found.
SOURCES = ("src", "tools", "tests", "fuzz", "bench", "web", "packaging", "CMakeLists.txt")


def read(*parts):
    with open(os.path.join(ROOT, *parts), encoding="utf-8") as file:
        return file.read()


def help_text(number):
    """The characters of a help page's drawing, its lines joined into one text."""
    page = read("data", "screens", f"help{number}.txt")
    drawing = page.split("\nchars:\n")[1].split("\nattrs:\n")[0]
    return " ".join(" ".join(line.strip("░ ") for line in drawing.splitlines()).split())


def sources_text():
    texts = []
    for top in SOURCES:
        path = os.path.join(ROOT, top)
        walk = [(ROOT, [], [top])] if os.path.isfile(path) else os.walk(path)
        for folder, _, files in walk:
            for name in files:
                if name.endswith((".cpp", ".hpp", ".txt", ".py", ".cmake", ".js", ".mjs")):
                    with open(os.path.join(folder, name), encoding="utf-8",
                              errors="replace") as file:
                        texts.append(file.read())
    return "\n".join(texts)


class Readme(unittest.TestCase):
    def setUp(self):
        self.readme = read("README.md")
        self.quoted = re.findall(r"`([^`\n]+)`", self.readme)
        self.headings = re.findall(r"^## (.+)$", self.readme, re.M)

    def test_the_files_and_folders_it_names_exist(self):
        for name in self.quoted:
            words = name.split()
            if words[0] == "node" and len(words) > 1:
                words = words[1:]  # node SCRIPT ...
            path = words[0]
            if not path.startswith(TREE) or "<" in path:
                continue
            with self.subTest(path):
                self.assertTrue(os.path.exists(os.path.join(ROOT, path)), f"no {path}")

    def test_the_scripts_it_tells_to_run_are_executable(self):
        commands = {name.split()[0] for name in self.quoted}
        scripts = sorted(c for c in commands
                         if c.startswith("./") or c in ("web/make-site", "fuzz/run", ".ci/run",
                                                        "tools/install-missing"))
        self.assertIn("./play", scripts)
        self.assertIn("./test", scripts)
        for script in scripts:
            with self.subTest(script):
                path = os.path.join(ROOT, script)
                self.assertTrue(os.path.isfile(path) and os.access(path, os.X_OK),
                                f"{script} is not an executable file")

    def test_the_identifiers_it_names_are_in_the_sources(self):
        sources = sources_text()
        identifiers = sorted({name for name in self.quoted
                              if re.fullmatch(r"[A-Za-z][A-Za-z0-9]*(_[A-Za-z0-9]+)+", name)
                              and not name.isupper()})
        self.assertIn("fenmoor_core", identifiers)
        for identifier in identifiers:
            with self.subTest(identifier):
                found = re.search(r"\b" + re.escape(identifier) + r"\b", sources)
                self.assertTrue(found, f"{identifier} is named nowhere in the sources")

    def test_it_tells_where_the_work_is_kept_and_how_to_take_part(self):
        self.assertIn("see the README that comes with Fenmoor (on the web, the README link beside "
                      "this screen): it tells where the work is kept, and where faults and wishes "
                      "go.", help_text(1))
        self.assertIn("Where the work is kept and how to take part", self.headings)
        section = self.readme.split("## Where the work is kept and how to take part\n")[1]
        for part in ("/usr/share/doc/fenmoor/", "README.txt", "where you had your copy from",
                     "data/README.md"):
            self.assertIn(part, section)

    def test_it_has_more_about_the_work_and_its_issue_tracker(self):
        self.assertIn("More about the work and the project is in the README that comes with "
                      "Fenmoor, which says where faults and thanks are welcome.", help_text(3))
        self.assertIn("Reading", self.headings)

    def test_the_pictures_it_shows_are_there(self):
        pictures = re.findall(r"^!\[[^\]]+\]\(([^)]+)\)$", self.readme, re.M)
        self.assertEqual(pictures, ["doc/title.svg", "doc/page.svg"])
        for picture in pictures:
            self.assertTrue(os.path.isfile(os.path.join(ROOT, picture)), picture)


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    ROOT = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
